#include "shell/whole_file_write.h"

#include <QSaveFile>
#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "shell/qt/qt_text.h"

namespace shell {

namespace {

// Something that exists, but neither a regular file nor a directory: a device, a FIFO, a
// socket. Renaming a file over it would put a plain file in its place.
bool IsSpecialFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return false;
  const std::filesystem::file_type type = status.type();
  return type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory &&
         type != std::filesystem::file_type::not_found;
}

bool WriteIntoSpecialFile(const std::string& path, std::string_view content) {
  platform::FilePtr file = platform::OpenFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
  return platform::CloseWrittenFile(file) && written;
}

}  // namespace

bool WriteWholeFile(const QString& path, std::string_view content) {
  const std::string utf8 = ui::ToUtf8(path);
  if (IsSpecialFile(utf8)) return WriteIntoSpecialFile(utf8, content);
  // QSaveFile follows links to the file they name, writes a temporary file in that file's
  // folder with its permissions, and renames it over the file on commit. Without a commit (a
  // write failed) the temporary file is removed and the old file is left alone.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(content.size());
  return file.write(content.data(), size) == size && file.commit();
}

}  // namespace shell
