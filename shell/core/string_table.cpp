/*
 * Looks up UTF-8 texts by integer id in two tables installed by SetStringTables, searching the
 * program's table before the shell's, and formats them printf-style through common::VSprintf. The
 * tables are held as spans, which do not own their entries, so the arrays passed in must outlive
 * every lookup; until SetStringTables runs both spans are empty and every LoadString stops the
 * process.
 */
#include "shell/core/string_table.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "common/text/sprintf.h"

namespace shell {
namespace {

std::span<const TStringEntry> programTable;
std::span<const TStringEntry> shellTable;

// A linear scan in which the first entry with the id wins, so a duplicate id later in the same
// table is never returned.
const char* Find(std::span<const TStringEntry> table, int id) {
  for (const TStringEntry& entry : table) {
    if (entry.id == id) return entry.text;
  }
  return nullptr;
}

}  // namespace

void SetStringTables(std::span<const TStringEntry> program, std::span<const TStringEntry> shell) {
  programTable = program;
  shellTable = shell;
}

bool HasString(int id) { return Find(programTable, id) || Find(shellTable, id); }

const char* LoadString(int id) {
  if (const char* text = Find(programTable, id)) return text;
  if (const char* text = Find(shellTable, id)) return text;
  std::fprintf(stderr, "string %d is in no string table\n", id);
  std::abort();
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = common::VSprintf(format, args);
  va_end(args);
  return out;
}

std::string FormatId(int id, ...) {
  va_list args;
  va_start(args, id);
  std::string out = common::VSprintf(LoadString(id), args);
  va_end(args);
  return out;
}

}  // namespace shell
