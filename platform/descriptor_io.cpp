/*
 * Loops write, pwrite and pread until all bytes are written or end of file is reached, retrying
 * interrupted calls.
 */
#include "platform/descriptor_io.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int WriteAll(int fd, std::string_view data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    const size_t rest = data.size() - done;
    // Each pwrite starts past the bytes already taken: 100 taken at offset 50 resumes at 150.
    const ssize_t put = offset < 0 ? ::write(fd, data.data() + done, rest)
                                   : ::pwrite(fd, data.data() + done, rest, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;  // takes nothing without saying why
    done += static_cast<size_t>(put);
  }
  return 0;
}

int ReadAll(int fd, std::string& content) {
  content.clear();
  char buffer[65536];
  for (;;) {
    // Reading by position at the content length leaves the descriptor's own offset unmoved.
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(content.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    content.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace platform
