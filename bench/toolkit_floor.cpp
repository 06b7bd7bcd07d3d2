// The toolkit's floor: what any Qt Widgets program pays to put one window with a line of text on the screen. It
// shows a small window and quits at its first paint. (An AutoRun Start File ends the launcher when its window is
// first on screen, before its dialog is painted.)
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class FloorWindow : public QWidget {
 public:
  FloorWindow() {
    setWindowTitle(QStringLiteral("Floor"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("One window, one line of text."), this));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    // Quit from the event loop, after the paint has reached the screen, as the launcher's first non-client paint
    // does.
    if (!Painted) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    Painted = true;
  }

 private:
  bool Painted = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  FloorWindow window;
  window.show();
  return QApplication::exec();
}
