#pragma once
#include <QAbstractScrollArea>

namespace shell {

class TListWin;

// The scrolled text of a result window. The vertical scroll bar counts lines, the horizontal
// one character columns; painting draws only the lines in view.
class TListView : public QAbstractScrollArea {
 public:
  explicit TListView(TListWin& window);

  // Scroll ranges after a change of text, fonts or size: the whole text and at most one empty
  // line after it can come into view.
  void SetScrollRanges();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  TListWin& window_;
};

}  // namespace shell
