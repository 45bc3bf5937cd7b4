#pragma once

class QWidget;

namespace shell {

class TListWin;

// Repaints the result window in front, when the program has a client and a window in front.
void RedrawActiveView();

// Creates the window's native window when its "autoCreate" property is set; the result tells
// whether the window exists afterwards (false without the flag).
bool CreateIfAutoCreate(QWidget* window);

// While the window has no header of the user's, the title of the window in front becomes its
// header text, cut to the header's width.
void GetActiveViewTitle(TListWin& window);

}  // namespace shell
