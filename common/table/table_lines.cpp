/*
 * Loads a whole text table into memory and moves a cursor over its lines. Load places the cursor
 * after any byte-order mark. CountRows measures from the cursor without moving it, and Next, Skip
 * and Restart move it. RowSource reads from such a table when it has one, else from its file.
 */
#include "common/table/table_lines.h"

#include "platform/files.h"

namespace common {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line at `pos` without its line end; `next` the position after it.
std::string_view LineAt(std::string_view text, size_t pos, size_t& next) {
  const size_t end = text.find('\n', pos);
  // A last line without "\n" ends at the text's end, so "a\nb" gives "a" and then "b".
  next = end == std::string_view::npos ? text.size() : end + 1;
  std::string_view line = text.substr(pos, (end == std::string_view::npos ? text.size() : end) - pos);
  if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool TableLines::Load(const std::string& path) {
  start_ = pos_ = 0;
  if (!platform::ReadWholeFile(path, text_)) return false;
  if (std::string_view(text_).starts_with(kByteOrderMark)) start_ = pos_ = kByteOrderMark.size();
  return true;
}

int TableLines::CountRows(int& comments) const {
  int rows = 0;
  comments = 0;
  bool inHeader = true;
  size_t next = 0;
  for (size_t pos = pos_; pos < text_.size(); pos = next) {
    const std::string_view line = LineAt(text_, pos, next);
    // Counting stops at the first empty line, so rows after a blank line are not counted; comment
    // lines are part of the row count.
    if (line.empty()) break;
    ++rows;
    if (inHeader && line.find("//") != std::string_view::npos) {
      ++comments;
    } else {
      inHeader = false;  // the comment block has ended: "//" in a data row is data
    }
  }
  return rows;
}

bool TableLines::Next(std::string& line) {
  if (pos_ >= text_.size()) {
    line.clear();
    return false;
  }
  size_t next = 0;
  line.assign(LineAt(text_, pos_, next));
  pos_ = next;
  return true;
}

void TableLines::Skip(int count) {
  std::string line;
  // Stops early when the text ends before `count` lines.
  for (int i = 0; i < count && Next(line); ++i) {
  }
}

bool RowSource::ReadLine(std::string& line) {
  if (lines_) return lines_->Next(line);
  return platform::ReadLine(file_, line);
}

}  // namespace common
