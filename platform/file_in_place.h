#pragma once
#include <string>
#include <string_view>

namespace platform {

// How a write into a file ended: `error` is the errno of the step that failed (0: the file
// holds the new content whole); `damaged` tells that the old content could not be put back
// either, so the file may now hold neither.
struct TFileWrite {
  int error = 0;
  bool damaged = false;
  bool Ok() const { return error == 0; }
};

// Puts `content` into the file at `path` itself, as `cp` does: links are followed as open()
// follows them, and the file keeps its inode, so its names (hard links too), owner, group,
// mode, ACLs and attributes stay as they were; nothing is ever made beside it.
// - A regular file is opened for reading and writing, its old content read into memory and
//   room for the new size reserved (where the file system can reserve; a reservation that
//   fails gives back what it took); then the new content is written from offset 0, the file
//   cut to the new length and synced. When any step fails, the old content is written back
//   over what was changed, the old length restored and synced before the result is returned,
//   so the file is byte for byte as it was (or `damaged` says it may not be). A file that can
//   be written but not read is refused (EACCES) unless it is empty: its content could not be
//   kept. An old file too large to keep in memory is refused (ENOMEM), untouched.
// - A file that does not exist is created (through a dangling link: the file the link names)
//   with mode 0666 less the umask, and removed again when its write fails.
// - A device or a FIFO (also through a link) is opened write-only and written in place; a
//   FIFO without a reader is refused at once (ENXIO), never waited for.
// A reader that goes away gives EPIPE, and a write past the file size limit EFBIG (SIGPIPE and
// SIGXFSZ are held off meanwhile: they would end the program). While a regular file is changed
// (from the reservation, or the making of a new file, until it is whole again or removed), the
// signals that end the program are held off for the whole process (EndingSignalsHeld): only
// SIGKILL or a power loss in that window can leave it mixed. A device or a FIFO is written
// without that hold: its old content cannot be put back, and a reader that stops reading
// would keep the program from being ended.
// Every write's result and length are checked; short writes and EINTR go on.
TFileWrite WriteFileInPlace(const std::string& path, std::string_view content);

}  // namespace platform
