#pragma once
#include <QIcon>

namespace ui {

// The programs' icon (icon 1), drawn here: a page with text lines.
QIcon ProgramIcon();

}  // namespace ui
