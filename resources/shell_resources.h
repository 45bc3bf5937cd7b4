#pragma once
// The shell's resources as C++ data: its string table, menus, accelerators and the texts of
// the page-parameters dialog. Every window program uses them alongside its own string table.
#include <span>

#include "shell/core/string_table.h"

namespace resources {

// String ids of the shell.
enum ShellString {
  kDirectoryMissingId = 1600,      // "Directory <%s> does not exist."
  kDirectoryNotWritableId = 1601,  // "Directory <%s> cannot be written.": it exists
  kPrintFileFailedId = 1602,       // "File <%s> cannot be written.": a print into a file failed
  kPrinterFailedId = 1603,         // "Printer <%s> cannot print."
  kPrintFileDamagedId = 1604,      // below 1602: the file's old content could not be put back
  kProgramCaptionId = 1650,        // per program: its message-box caption
  kFontTooWideId = 2015,           // question after a font that does not fit
  kPositionTopId = 2600,           // 2600-2601: number positions, 2602-2606: alignments
  kAlignRightId = 2602,
  kNoPrinterId = 3950,
  kCannotOpenFileId = 3952,        // "... <%s>." with the file's path
  kPageLabelId = 20014,            // "Page"
};

std::span<const shell::TStringEntry> ShellStrings();

// Command ids of the menus and accelerators.
enum Command {
  kCmFont = 20002,
  kCmInsertPageBreak = 20003,
  kCmDeletePageBreak = 20004,
  kCmPrint = 20005,
  kCmPrinterSetup = 20006,
  kCmPageParameters = 20008,
  kCmExit = 24310,
};

// One menu item; command 0 is a separator. The shortcut text is shown right-aligned.
struct TMenuItem {
  int command;
  const char* text;
  const char* shortcut;
};

// Menu 100: the frame's popup "&File".
inline constexpr const char* kFrameMenuTitle = "&File";
std::span<const TMenuItem> FrameMenu();
// Popup menu 2002 of a result window.
std::span<const TMenuItem> ViewPopupMenu();

// Accelerator table 20400: Ctrl and the key run the command.
struct TAccelerator {
  char ctrlKey;
  int command;
};
std::span<const TAccelerator> ViewAccelerators();

// Texts of dialog 600 (and of its variant 601, which adds the margin group): the caption has
// id 0; the others are the controls' and group boxes' ids (group boxes below 0).
struct TDialogText {
  int id;
  const char* text;
};
inline constexpr int kPageDialogCaption = 0;
inline constexpr int kDistanceGroup = -1;
inline constexpr int kMarginGroup = -2;
inline constexpr int kHeaderLabel = -101;
inline constexpr int kFooterLabel = -102;
inline constexpr int kPositionLabel = -110;
inline constexpr int kAlignmentLabel = -111;
inline constexpr int kHeaderDistanceLabel = -213;
inline constexpr int kFooterDistanceLabel = -214;
std::span<const TDialogText> PageDialogTexts();
const char* PageDialogText(int id);

}  // namespace resources
