/* Put in front of the C library (LD_PRELOAD) by the tests: no thread can be made, as when the
 * process limit is reached (threads count as processes). */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
  (void)thread, (void)attributes, (void)start, (void)argument;
  return EAGAIN;
}
