/*
 * Shows the progress of a run of starts and keeps the program responsive during its waits. The
 * caller announces each entry with SetStep and then calls Wait, which runs a nested event loop
 * until the time is up, a condition holds or the user cancels. Cancelling sets a flag that is not
 * reset, so each later Wait returns false at once. Lines are shortened to fit the screen, and the
 * window is placed again when the step changes.
 */
#include "platform/dialogs/start_progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"

struct StartProgressWindow::Window : QWidget {
  Window() {
    setObjectName(QStringLiteral("StartProgress"));
    setWindowTitle(QCoreApplication::translate("StartProgress", "Starting"));
    step = new QLabel(this);
    step->setTextFormat(Qt::PlainText);
    step->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    bar = new QProgressBar(this);
    left = new QLabel(this);
    left->setObjectName(QStringLiteral("timeLeft"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    status->setTextFormat(Qt::PlainText);
    status->hide();
    cancel = new QPushButton(QCoreApplication::translate("StartProgress", "Cancel"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(step);
    layout->addWidget(bar);
    layout->addWidget(left);
    layout->addWidget(status);
    layout->addWidget(cancel, 0, Qt::AlignRight);
    // The window follows the size its contents ask for, so it grows and shrinks with its lines and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
  }

  // `loop` is set only while Wait runs; between waits the flag alone records the cancel, and the
  // next Wait sees it.
  void Cancel() {
    cancelled = true;
    if (loop) loop->quit();
  }

  // Closing is refused and treated as Cancel: the window stays up until its StartProgressWindow is
  // destroyed.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    Cancel();
  }

  // Escape cancels as Cancel does.
  void keyPressEvent(QKeyEvent* event) override {
    // The keypad flag is tolerated; with Shift, Ctrl or Alt held, the key is passed on to QWidget.
    if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
      Cancel();
      return;
    }
    QWidget::keyPressEvent(event);
  }

  // The screen the launcher's window was on, else the primary one.
  QScreen* Screen() const {
    if (owner && owner->screen()) return owner->screen();
    return QGuiApplication::primaryScreen();
  }

  // The widest a line may be: the window stays within the screen's free area, its frame and margins included.
  int LineWidthLimit() const {
    const QScreen* screen = Screen();
    if (!screen) return QWIDGETSIZE_MAX;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    // Room for the window frame the desktop draws around it.
    const int frame = 2 * fontMetrics().height();
    // The limit never falls below 16 average characters, however narrow the screen.
    return std::max(fontMetrics().averageCharWidth() * 16,
                    screen->availableGeometry().width() - margins.left() - margins.right() - frame);
  }

  // A text too wide for the screen loses its middle; the whole text is the tooltip.
  void SetLine(QLabel* label, const QString& text) {
    // Each line is shortened on its own, since eliding works on a single line and would otherwise
    // take line breaks into the cut.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = label->fontMetrics().elidedText(line, Qt::ElideMiddle, LineWidthLimit());
    const QString shown = lines.join(QLatin1Char('\n'));
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
  }

  // Wholly on the launcher's screen: centred on the launcher where it was, moved in where that would stick out.
  void Place() {
    const QScreen* screen = Screen();
    if (!screen) return;
    adjustSize();
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    const QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    frame.moveCenter(area.contains(centre) ? centre : area.center());
    // Left and top are corrected last, so they win when the window is larger than the area. At 900
    // pixels wide on an area from 0 to 799, the first step puts the left edge at -100 and the
    // third brings it back to 0.
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    move(frame.topLeft());
  }

  QLabel* step = nullptr;
  QProgressBar* bar = nullptr;
  QLabel* left = nullptr;
  QLabel* status = nullptr;
  QPushButton* cancel = nullptr;
  QPointer<QEventLoop> loop;
  bool cancelled = false;
  // Becomes null by itself if the launcher's window is destroyed; Screen and Place then fall back
  // to the primary screen.
  QPointer<QWidget> owner;
};

StartProgressWindow::StartProgressWindow(HWND owner, int total) : window_(std::make_unique<Window>()) {
  QWidget* ownerWidget = WidgetOf(owner);
  if (ownerWidget) {
    window_->owner = ownerWidget->window();
    window_->owner->hide();
  }
  // Room for a line of some 48 characters, where the screen has it.
  window_->step->setMinimumWidth(std::min(window_->fontMetrics().averageCharWidth() * 48, window_->LineWidthLimit()));
  window_->bar->setRange(0, total);
  window_->bar->setValue(0);
  if (QScreen* screen = window_->Screen()) window_->setScreen(screen);
  window_->Place();
  window_->show();
}

// Takes only this window off the screen; the owner hidden by the constructor is not shown again
// here.
StartProgressWindow::~StartProgressWindow() { window_->hide(); }

void StartProgressWindow::SetStep(int number, const std::string& text) {
  window_->SetLine(window_->step, DecodeBytes(text));
  // The bar counts the entries already passed: on entry 3 of 5 it stands at 2.
  window_->bar->setValue(number - 1);
  window_->left->clear();
  window_->Place();
}

void StartProgressWindow::SetStatus(const std::string& text) {
  window_->SetLine(window_->status, DecodeBytes(text));
  // An empty text hides the line, so it takes no room in the layout.
  window_->status->setVisible(!text.empty());
}

bool StartProgressWindow::Wait(const std::string& what, int seconds, const std::function<bool()>& done) {
  Window& w = *window_;
  if (w.cancelled) return false;
  QEventLoop loop;
  w.loop = &loop;
  QElapsedTimer clock;
  clock.start();
  // Widened before multiplying, because an int would overflow beyond 2,147,483 seconds.
  const qint64 total = static_cast<qint64>(seconds) * 1000;
  const QString label = QString::fromStdString(what);
  const auto tick = [&] {
    const qint64 remaining = total - clock.elapsed();
    if (remaining <= 0 || (done && done())) {
      loop.quit();
      return;
    }
    // Rounded up: 2500 ms left shows 3 s and the last millisecond still shows 1 s, so 0 does not
    // appear. Both arguments are filled in together, so a "%2" inside the label stays as it is.
    w.left->setText(QCoreApplication::translate("StartProgress", "%1: %2 s left")
                        .arg(label, QString::number((remaining + 999) / 1000)));
  };
  QTimer timer;
  timer.setInterval(100);
  QObject::connect(&timer, &QTimer::timeout, &loop, tick);
  // Shows the time at once instead of after the first 100 ms.
  tick();
  timer.start();
  // A quit() before exec() has no effect, so the end conditions are tested again here. `done` can
  // therefore be called twice before the loop starts, and then on each tick; it must tolerate
  // repeated calls.
  if (clock.elapsed() < total && !(done && done())) loop.exec();
  w.loop = nullptr;
  w.left->clear();
  // Running out of time and `done` holding both give true; only a cancel gives false.
  return !w.cancelled;
}
