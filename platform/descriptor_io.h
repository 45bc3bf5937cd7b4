#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// Writes all of `data`, at `offset` (regular files) or where the descriptor stands (offset
// -1: devices, FIFOs and files opened for appending); errno, or 0 when every byte was taken.
// Short writes and EINTR go on; a write that takes nothing without saying why is EIO.
int WriteAll(int fd, std::string_view data, off_t offset);

// The whole content from offset 0 to the end; errno, or 0.
int ReadAll(int fd, std::string& content);

}  // namespace platform
