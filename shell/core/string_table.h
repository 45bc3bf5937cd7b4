#pragma once
#include <span>
#include <string>

namespace shell {

// One entry of a string table: the resource id and its UTF-8 text.
struct TStringEntry {
  int id;
  const char* text;
};

// The program's string table and the shell's, consulted in that order. Set once at start-up
// (and by tests).
void SetStringTables(std::span<const TStringEntry> program, std::span<const TStringEntry> shell);

// True when either table has the id.
bool HasString(int id);

// The text of the id. An id that neither table has is a programming error: the process stops
// with a message naming the id, in every build.
const char* LoadString(int id);

// printf with a format taken at run time (a string-table text); "C" locale numbers. The
// caller passes the arguments that the table's text expects.
std::string FormatText(const char* format, ...);
std::string FormatId(int id, ...);

}  // namespace shell
