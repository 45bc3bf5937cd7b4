/*
 * Draws the program icon at 16, 32 and 48 pixels: a white page with a black border and blue lines,
 * every measure scaled by m = size / 8.
 */
#include "shell/qt/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace ui {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int m = size / 8;
    painter.setPen(QPen(Qt::black, std::max(1, size / 16)));
    painter.setBrush(Qt::white);
    painter.drawRect(m, 0, size - 2 * m - 1, size - 1);
    painter.setPen(QPen(QColor(0, 0, 255), std::max(1, size / 16)));
    // Lines every 2m from 3m up to size - m: at 32 px, m is 4, giving lines at 12 and 20.
    for (int y = 3 * m; y < size - m; y += 2 * m) painter.drawLine(2 * m, y, size - 2 * m, y);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace ui
