#pragma once

class QAbstractScrollArea;
class QListWidget;
class QScrollBar;

namespace shell {

// A positive wheel delta scrolls up (towards the start) by `step`, zero or negative down.
void ScrollByWheel(QAbstractScrollArea* area, int step, int wheelDelta);
// The selection moves by -step or +step, kept within the list; set only when it changes.
void ListWheelSelect(QListWidget* list, int step, int wheelDelta);
// The scroll bar's position moves the same way within its range.
void ScrollBarWheel(QScrollBar* bar, int step, int wheelDelta);

}  // namespace shell
