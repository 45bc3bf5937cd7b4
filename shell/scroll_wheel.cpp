/*
 * Turns a mouse-wheel delta into a fixed step on a scroll bar or on a list's current row. Only the
 * sign of the delta matters, so 120 and 240 both move by one step.
 */
#include "shell/scroll_wheel.h"

#include <QAbstractScrollArea>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

namespace shell {
namespace {

int WheelStep(int step, int wheelDelta) { return wheelDelta > 0 ? -step : step; }

}  // namespace

void ScrollByWheel(QAbstractScrollArea* area, int step, int wheelDelta) {
  if (area) ScrollBarWheel(area->verticalScrollBar(), step, wheelDelta);
}

void ListWheelSelect(QListWidget* list, int step, int wheelDelta) {
  if (!list || list->count() == 0) return;
  const int current = list->currentRow();
  // Example: row 0, step 1, delta 120 gives 0-1, which is clamped to 0. That equals the current
  // row, so nothing is set.
  const int next = std::clamp(current + WheelStep(step, wheelDelta), 0, list->count() - 1);
  if (next != current) list->setCurrentRow(next);
}

void ScrollBarWheel(QScrollBar* bar, int step, int wheelDelta) {
  if (bar) bar->setValue(std::clamp(bar->value() + WheelStep(step, wheelDelta), bar->minimum(), bar->maximum()));
}

}  // namespace shell
