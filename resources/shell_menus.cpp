/*
 * Holds the shell's frame menu, result-window popup, accelerators and page-dialog texts as
 * constant arrays. Spans over them are handed out, and PageDialogText looks a text up by control
 * id. All of it is static, so the returned spans and pointers stay valid for the whole run.
 */
#include "resources/shell_resources.h"

namespace resources {
namespace {

// The entry with command 0 is the separator between the printing items and Exit.
constexpr TMenuItem kFrameMenu[] = {
    {kCmPageParameters, "Page parameters...", ""},
    {kCmPrint, "&Print...", ""},
    {kCmPrinterSetup, "&Printer setup...", ""},
    {0, "", ""},
    {kCmExit, "E&xit", ""},
};

constexpr TMenuItem kViewPopupMenu[] = {
    {kCmFont, "&Font", ""},
    {kCmInsertPageBreak, "&Insert page break", "Ctrl+I"},
    {kCmDeletePageBreak, "&Delete page break", "Ctrl+X"},
};

// Each key matches the Ctrl shortcut text shown beside the same command in the popup above.
constexpr TAccelerator kViewAccelerators[] = {{'I', kCmInsertPageBreak}, {'X', kCmDeletePageBreak}};

// Positive ids without a named constant are plain control ids. Ids 1 and 2 carry the OK and Cancel
// texts.
constexpr TDialogText kPageDialogTexts[] = {
    {kPageDialogCaption, "Параметры Страницы"},
    {kHeaderLabel, "В&ерхний Колонтитул:"},
    {kFooterLabel, "Н&ижний Колонтитул:"},
    {kDistanceGroup, "От края до колонтитула (мм)"},
    {kHeaderDistanceLabel, "Сверху:"},
    {kFooterDistanceLabel, "Снизу:"},
    {108, "Печатать номера страниц"},
    {kPositionLabel, "Положение на странице"},
    {kAlignmentLabel, "Выравнивание"},
    {109, "Номер на первой странице"},
    {112, "Начать с"},
    {1, "OK"},
    {2, "Отмена"},
    {kMarginGroup, "Поля (мм)"},
    {103, "С&лева:"},
    {104, "С&права:"},
    {106, "С&верху:"},
    {105, "С&низу:"},
};

}  // namespace

std::span<const TMenuItem> FrameMenu() { return kFrameMenu; }
std::span<const TMenuItem> ViewPopupMenu() { return kViewPopupMenu; }
std::span<const TAccelerator> ViewAccelerators() { return kViewAccelerators; }
std::span<const TDialogText> PageDialogTexts() { return kPageDialogTexts; }

// A linear search over the 18 texts. An unknown id gives an empty string, not null, so the result
// can be used as it is.
const char* PageDialogText(int id) {
  for (const TDialogText& text : kPageDialogTexts) {
    if (text.id == id) return text.text;
  }
  return "";
}

}  // namespace resources
