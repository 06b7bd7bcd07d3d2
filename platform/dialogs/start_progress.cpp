#include "platform/dialogs/start_progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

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
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
  }

  void Cancel() {
    cancelled = true;
    if (loop) loop->quit();
  }

  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    Cancel();
  }

  QLabel* step = nullptr;
  QProgressBar* bar = nullptr;
  QLabel* left = nullptr;
  QLabel* status = nullptr;
  QPushButton* cancel = nullptr;
  QPointer<QEventLoop> loop;
  bool cancelled = false;
  QPointer<QWidget> owner;
};

StartProgressWindow::StartProgressWindow(HWND owner, int total) : window_(std::make_unique<Window>()) {
  QWidget* ownerWidget = WidgetOf(owner);
  if (ownerWidget) {
    window_->owner = ownerWidget->window();
    window_->owner->hide();
  }
  window_->bar->setRange(0, total);
  window_->bar->setValue(0);
  window_->show();
}

StartProgressWindow::~StartProgressWindow() { window_->hide(); }

void StartProgressWindow::SetStep(int number, const std::string& text) {
  window_->step->setText(DecodeBytes(text));
  window_->bar->setValue(number - 1);
  window_->left->clear();
}

void StartProgressWindow::SetStatus(const std::string& text) {
  window_->status->setText(DecodeBytes(text));
  window_->status->setVisible(!text.empty());
}

bool StartProgressWindow::Wait(const std::string& what, int seconds, const std::function<bool()>& done) {
  Window& w = *window_;
  if (w.cancelled) return false;
  QEventLoop loop;
  w.loop = &loop;
  QElapsedTimer clock;
  clock.start();
  const qint64 total = static_cast<qint64>(seconds) * 1000;
  const QString label = QString::fromStdString(what);
  const auto tick = [&] {
    const qint64 remaining = total - clock.elapsed();
    if (remaining <= 0 || (done && done())) {
      loop.quit();
      return;
    }
    w.left->setText(QCoreApplication::translate("StartProgress", "%1: %2 s left")
                        .arg(label, QString::number((remaining + 999) / 1000)));
  };
  QTimer timer;
  timer.setInterval(100);
  QObject::connect(&timer, &QTimer::timeout, &loop, tick);
  tick();
  timer.start();
  if (clock.elapsed() < total && !(done && done())) loop.exec();
  w.loop = nullptr;
  w.left->clear();
  return !w.cancelled;
}
