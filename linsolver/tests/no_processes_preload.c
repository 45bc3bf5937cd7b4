/* Put in front of the C library (LD_PRELOAD) by the tests: no process can be made, as when the
 * caller has reached its limit of processes. */
#define _GNU_SOURCE
#include <errno.h>
#include <spawn.h>
#include <unistd.h>

pid_t fork(void) {
  errno = EAGAIN;
  return -1;
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  (void)pid, (void)path, (void)actions, (void)attributes, (void)argv, (void)envp;
  return EAGAIN;
}
