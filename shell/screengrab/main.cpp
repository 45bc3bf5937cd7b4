// screengrab PICTURE: saves the whole X screen (the primary screen's root window) as a PNG file.
// The screenshots script photographs the window programs with it on a virtual X screen.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: screengrab PICTURE.png\n");
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  const QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
  if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "screengrab: cannot save the screen as %s\n", argv[1]);
    return 1;
  }
  return 0;
}
