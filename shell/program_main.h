#pragma once
// The main of a window program: what the programs differ in is their string table and their
// hooks.
#include <span>

#include "shell/core/string_table.h"
#include "shell/draw_app.h"

namespace shell {

// Makes the QApplication, sets the "C" numeric locale and the string tables (the program's,
// then the shell's), and runs the application with the hooks that `hooks` makes; the
// program's exit code.
int RunWindowProgram(int argc, char** argv, std::span<const TStringEntry> programStrings, TProgramHooks (*hooks)());

}  // namespace shell
