// Saves a picture of an X window (or of the whole screen): screen_grab OUTPUT.png [WINDOW_ID]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_grab OUTPUT.png [WINDOW_ID]\n");
    return 2;
  }
  const WId window = argc > 2 ? static_cast<WId>(std::strtoull(argv[2], nullptr, 0)) : 0;
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
  return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
