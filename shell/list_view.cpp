/*
 * Draws the window's report lines in a scrolled view and turns keys, clicks and the wheel into
 * scrolling or window actions. Everything it draws comes from the owning TListWin: the model's
 * lines, the screen fonts and line metrics, the left margin and the total width. paintEvent takes
 * the first visible line and the column offset straight from the scroll bar values, so
 * SetScrollRanges must run after any of those values change. The window calls it from its Changed,
 * and resizeEvent calls it here. Clicks go back to the window, which selects a line or shows the
 * popup.
 */
#include "shell/list_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "shell/core/draw_lines.h"
#include "shell/list_win.h"
#include "shell/scroll_wheel.h"

namespace shell {

// The window is both the Qt parent and the source of all drawing data; the viewport fills itself
// white before each paint, so paintEvent draws only text and the mark.
TListView::TListView(TListWin& window) : QAbstractScrollArea(&window), window_(window) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(true);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Window, Qt::white);
  viewport()->setPalette(palette);
}

void TListView::SetScrollRanges() {
  const TLineMetrics& m = window_.Metrics();
  // Before the window has computed its metrics the divisions below would divide by zero, so the
  // ranges are left as they are.
  if (m.lineHeight <= 0 || m.charWidth <= 0) return;
  const int lineCount = window_.Model().LineCount();
  const int rows = std::max(1, viewport()->height() / m.lineHeight);
  verticalScrollBar()->setRange(0, std::max(0, lineCount + 1 - rows));
  verticalScrollBar()->setPageStep(rows);
  verticalScrollBar()->setSingleStep(1);
  // The total pixel width is rounded up to whole columns: 1000 px at 8 px per character gives 125
  // columns, and with a 640 px viewport (80 columns) the horizontal range is 0..45.
  const int columns = (window_.TotalWidth() + m.charWidth - 1) / m.charWidth;
  const int visibleColumns = std::max(1, viewport()->width() / m.charWidth);
  horizontalScrollBar()->setRange(0, std::max(0, columns - visibleColumns));
  horizontalScrollBar()->setPageStep(visibleColumns);
  horizontalScrollBar()->setSingleStep(1);
}

void TListView::paintEvent(QPaintEvent*) {
  const TListModel& model = window_.Model();
  const TLineMetrics& m = window_.Metrics();
  if (model.LineCount() == 0 || m.lineHeight <= 0) return;
  QPainter painter(viewport());
  painter.setPen(QPen(Qt::black, 1));
  ui::TQtCanvas canvas(painter, window_.ScreenFonts(), viewport());
  const int first = verticalScrollBar()->value();
  // The horizontal value counts columns, so the text and its left margin shift left by value *
  // charWidth pixels.
  const int x0 = window_.LeftMarginPixels() - horizontalScrollBar()->value() * m.charWidth;
  // The part of the line height beyond font 0's own height is added to each row's top.
  const int leading = m.lineHeight - QFontMetrics(window_.ScreenFonts().fonts[0], viewport()).height();
  // One row more than fits, so a partly visible bottom line is drawn; last is then cut to the line
  // count.
  const int rows = viewport()->height() / m.lineHeight + 1;
  const int last = std::min(model.LineCount(), first + rows);
  for (int i = first; i < last; ++i) {
    canvas.SelectFont(0);
    TLinePlace place;
    place.index = i;
    place.x0 = x0;
    place.y = (i - first) * m.lineHeight + leading;
    place.first = first;
    place.last = last;
    // Each line gets its own place; first and last tell DrawLines the visible span, and
    // closingBorder comes from whether the model's breaks call this line a separator.
    place.closingBorder = model.Breaks().IsSeparator(model.Lines()[static_cast<size_t>(i)]);
    DrawLines(canvas, model.Lines(), m, place);
  }
  // The selection mark in the left margin, while the text is not scrolled sideways.
  const int selected = model.Selected();
  // The mark lies in the left margin, which is scrolled out of view once the horizontal value is
  // above 0; its width stays at least 1 px for a margin of 1 px or less.
  if (selected >= first && selected < last && horizontalScrollBar()->value() == 0) {
    painter.fillRect(0, (selected - first) * m.lineHeight, std::max(1, window_.LeftMarginPixels() - 1), m.lineHeight,
                     QColor(0, 0, 255));
  }
}

void TListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Runs after the base class so the viewport already has its new size.
  SetScrollRanges();
}

void TListView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* v = verticalScrollBar();
  QScrollBar* h = horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_Escape: window_.close(); return;
    // The scroll bar clamps values to its range, so PageUp near the top stops at 0 and End's line
    // count becomes the maximum.
    case Qt::Key_PageUp: v->setValue(v->value() - v->pageStep()); return;
    case Qt::Key_PageDown: v->setValue(v->value() + v->pageStep()); return;
    case Qt::Key_Home: v->setValue(0); h->setValue(0); return;
    case Qt::Key_End: v->setValue(window_.Model().LineCount()); h->setValue(0); return;
    case Qt::Key_Up: v->setValue(v->value() - 1); return;
    case Qt::Key_Down: v->setValue(v->value() + 1); return;
    case Qt::Key_Left: h->setValue(h->value() - 1); return;
    case Qt::Key_Right: h->setValue(h->value() + 1); return;
    default: QAbstractScrollArea::keyPressEvent(event);
  }
}

void TListView::mousePressEvent(QMouseEvent* event) {
  // The y is in viewport pixels; the window turns it into a line by adding the first visible line.
  if (event->button() == Qt::LeftButton) window_.SelectAt(event->position().toPoint().y());
  else if (event->button() == Qt::RightButton) window_.ShowPopup(event->globalPosition().toPoint());
}

void TListView::wheelEvent(QWheelEvent* event) {
  // The wheel scrolls in terms of the page step; accepting the event keeps it from reaching the
  // parent.
  ScrollByWheel(this, verticalScrollBar()->pageStep(), event->angleDelta().y());
  event->accept();
}

}  // namespace shell
