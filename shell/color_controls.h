#pragma once
// Colour and line samples of the font-aware control family, and the coloured edit.
#include <QLineEdit>
#include <QPen>
#include <QWidget>

namespace shell {

// A control of one colour: setting another colour repaints it, the same colour does not.
template <class Base>
class TColoredControl : public Base {
 public:
  void SetColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    this->update();
  }
  const QColor& Color() const { return color_; }

 protected:
  TColoredControl(QWidget* parent, int id, QColor color) : Base(parent), color_(color) {
    this->setObjectName(QString::number(id));
  }
  QColor color_;
};

// The character "1" in its font and colour on white, at the left edge, vertically centred.
class TColorLabel : public TColoredControl<QWidget> {
 public:
  TColorLabel(QWidget* parent, int id, const QFont* font = nullptr, QColor color = Qt::black);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A field of one colour.
class TColorBox : public TColoredControl<QWidget> {
 public:
  TColorBox(QWidget* parent, int id, QColor color = Qt::white);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A horizontal line drawn with a pen on white, 2 pixels inside the edges, at mid height.
class TLineSample : public QWidget {
 public:
  TLineSample(QWidget* parent, int id, QPen pen = QPen(Qt::black));
  void SetPen(const QPen& pen);
  const QPen& Pen() const { return pen_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPen pen_;
};

// An edit that never takes the focus and, disabled with a colour other than black (0),
// shows the colour over its whole area.
class TColorEdit : public TColoredControl<QLineEdit> {
 public:
  TColorEdit(QWidget* parent, int id, const QFont* font = nullptr, QColor color = Qt::black);
  // Applies the font (none: nothing) and repaints; 1 when a font was applied.
  int SetFont(const QFont* font);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace shell
