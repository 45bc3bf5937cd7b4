#pragma once
// Colour and line samples of the font-aware control family, and the coloured edit.
#include <QLineEdit>
#include <QPen>
#include <QWidget>

namespace shell {

// The character "1" in its font and colour on white, at the left edge, vertically centred.
class TColorLabel : public QWidget {
 public:
  TColorLabel(QWidget* parent, int id, const QFont* font = nullptr, QColor color = Qt::black);
  void SetColor(const QColor& color);  // repaints only on a change
  const QColor& Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

// A field of one colour.
class TColorBox : public QWidget {
 public:
  TColorBox(QWidget* parent, int id, QColor color = Qt::white);
  void SetColor(const QColor& color);  // repaints only on a change
  const QColor& Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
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
class TColorEdit : public QLineEdit {
 public:
  TColorEdit(QWidget* parent, int id, const QFont* font = nullptr, QColor color = Qt::black);
  void SetColor(const QColor& color);  // repaints only on a change
  const QColor& Color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor color_;
};

}  // namespace shell
