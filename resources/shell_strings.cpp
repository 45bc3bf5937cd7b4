/*
 * Supplies the shell's string table, shared by every window program, as a static array of id and
 * text pairs exposed through a span.
 */
#include "resources/shell_resources.h"

namespace resources {
namespace {

// 32522 takes a string and two longs, 32524 three strings. 3951 and 32522 to 32525 have no enum
// name in the header, so callers use them by number.
constexpr shell::TStringEntry kShellStrings[] = {
    {1600, "Directory <%s> does not exist."},
    {1601, "Directory <%s> cannot be written."},
    {1602, "File <%s> cannot be written."},
    {1603, "Printer <%s> cannot print."},
    {1604, "The file may be damaged."},
    {2015, "Font size does not fit to page width!\n Ignore?"},
    {2600, "Вверху страницы"},
    {2601, "Внизу страницы"},
    {2602, "Справа"},
    {2603, "Слева"},
    {2604, "От центра"},
    {2605, "Снаружи"},
    {2606, "Внутри"},
    {3950, "Принтер не установлен. \nПечать документов будет невозможна"},
    {3951, "Слишком много открытых окон. \nПопробуйте закрыть некоторые"},
    {3952, "Ошибка при открытии файла <%s>."},
    {20014, "Page"},
    {32522, "Value %s is not in the range %ld to %ld."},
    {32524, "Value %s is not in the range %s to %s."},
    {32525, "Input error"},
};

}  // namespace

// The span covers all 20 entries and refers to static storage.
std::span<const shell::TStringEntry> ShellStrings() { return kShellStrings; }

}  // namespace resources
