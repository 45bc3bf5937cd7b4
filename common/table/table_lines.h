#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace common {

// A text table read once: its bytes in memory and a cursor over its lines. A leading UTF-8
// byte-order mark is skipped, and every line loses its "\r\n" or "\n", so files written by
// Windows editors read like ours.
class TableLines {
 public:
  // Reads the file; false when it cannot be opened or read (no lines then).
  bool Load(const std::string& path);
  // Lines up to the first empty line, and the leading ones that contain "//" (CountRows).
  int CountRows(int& comments) const;
  // The next line; false at the end of the text.
  bool Next(std::string& line);
  void Skip(int count);
  // Back to the first line.
  void Restart() { pos_ = start_; }

 private:
  std::string text_;
  size_t start_ = 0;
  size_t pos_ = 0;
};

// Where a row is read from: an open file or a table in memory.
class RowSource {
 public:
  RowSource() = default;  // no rows: reading gives kNoFile
  RowSource(std::FILE* file) : file_(file) {}  // NOLINT: a file is a source
  RowSource(TableLines& lines) : lines_(&lines) {}  // NOLINT: so are a table's lines
  bool Valid() const { return file_ || lines_; }
  // The next line without its line end; false at the end.
  bool ReadLine(std::string& line);

 private:
  std::FILE* file_ = nullptr;
  TableLines* lines_ = nullptr;
};

}  // namespace common
