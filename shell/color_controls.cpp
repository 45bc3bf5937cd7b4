/*
 * Paints the colour and line samples and the coloured edit. Each paintEvent first clears or fills
 * the widget's rectangle, so nothing of an earlier paint shows through. Each constructor stores
 * the numeric id as the object name, and the font-taking ones apply the optional font through
 * ApplyControlFont.
 */
#include "shell/color_controls.h"

#include <QPainter>

#include "shell/font_controls.h"

namespace shell {

TColorLabel::TColorLabel(QWidget* parent, int id, const QFont* font, QColor color)
    : TColoredControl(parent, id, color) {
  ApplyControlFont(this, font);
}

void TColorLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(color_);
  const QFontMetrics metrics(font());
  // As high as the area: one pixel below the top; else centred.
  const int top = metrics.height() >= height() ? 1 : (height() - metrics.height()) / 2;
  // drawText places text by its baseline, so the ascent is added to the top of the text cell.
  painter.drawText(0, top + metrics.ascent(), QStringLiteral("1"));
}

TColorBox::TColorBox(QWidget* parent, int id, QColor color) : TColoredControl(parent, id, color) {}

// The whole widget is filled with the current colour. SetColor repaints only on a change.
void TColorBox::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), color_); }

TLineSample::TLineSample(QWidget* parent, int id, QPen pen) : QWidget(parent), pen_(pen) {
  setObjectName(QString::number(id));
}

void TLineSample::SetPen(const QPen& pen) {
  pen_ = pen;
  update();
}

void TLineSample::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(pen_);
  // Drawing from x 2 to width-3 leaves two pixels free at both ends, because width-1 is the last
  // pixel.
  painter.drawLine(2, height() / 2, width() - 3, height() / 2);
}

TColorEdit::TColorEdit(QWidget* parent, int id, const QFont* font, QColor color)
    : TColoredControl(parent, id, color) {
  ApplyControlFont(this, font);
  setFocusPolicy(Qt::NoFocus);
}

// The result of ApplyControlFont is passed on as it is.
int TColorEdit::SetFont(const QFont* font) { return ApplyControlFont(this, font); }

void TColorEdit::paintEvent(QPaintEvent* event) {
  // When enabled, or when the colour is black, the edit paints as a normal line edit with its
  // text.
  if (isEnabled() || color_ == QColor(Qt::black)) {
    QLineEdit::paintEvent(event);
    return;
  }
  // The rectangle is grown by 2 pixels on every side, so the fill covers the whole widget, frame
  // included, and hides the text.
  QPainter(this).fillRect(rect().adjusted(-2, -2, 2, 2), color_);
}

}  // namespace shell
