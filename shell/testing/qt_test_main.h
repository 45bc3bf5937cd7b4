#pragma once
// The main of the window programs' Qt tests.
#include <span>

#include "shell/core/string_table.h"

namespace shell {

// One QApplication for the whole test program, on the offscreen platform unless the caller
// chose another, numbers in the "C" locale and the string tables (the program's, then the
// shell's) as in the program itself; then every test. The test program's exit code.
int RunQtTests(int argc, char** argv, std::span<const TStringEntry> programStrings);

}  // namespace shell
