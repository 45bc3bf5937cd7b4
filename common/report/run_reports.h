#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace common {

// What every run driver reports before and around its run.

// Writes a run's message file "errors.out" at `path`: replaced (an older one removed first,
// so that none is left to be taken for this run's) or, with `append`, added to. True only when
// the text was written whole; a replaced file that could not be is removed, and an addition
// cut short is cut off again (AppendWhole), so that one that is there holds whole messages. When it cannot be written (no descriptor left, a directory
// in its place, a full disk) the message goes nowhere: no other stream is written, since the
// standard error descriptor may be one that the caller reused. The run's code then tells the
// failure alone.
bool WriteErrorsFile(const std::string& path, std::initializer_list<std::string_view> text, bool append = false);

// The directory check at the start of a run: 0, or bit 1 when the data directory and bit 2
// when the settings directory is given and cannot be read, written and searched. When a bit
// is set, "errors.out" in the current directory gets "No directory <%s>\n" for each.
int CheckRunDirectories(const std::string& dataDir, const std::string& settingsDir);

// A data directory that the settings named (`dir`) and that cannot be used: "Directory <%s>
// does not exist.\n", or "Directory <%s> cannot be written.\n" when it exists but cannot be
// read, written or searched, into "errors.out" of the current directory, which is the one at
// hand.
void ReportUnusableDataDirectory(const std::string& dataDir);

// A run that fails with a message: "%s\n" into "errors.out" of the data directory (the
// current directory when none is given), replacing an older one. False when it could not be
// written whole (WriteErrorsFile).
bool ReportRunError(std::string dataDir, const std::string& message);

// Last resort of a library or program entry: "Internal error: %s\n" into "errors.out" of
// the data directory (the current directory when none is known).
void ReportInternalError(std::string dataDir, const char* what);

}  // namespace common
