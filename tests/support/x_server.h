// A private X server (Xvfb) for tests that run the real program on a real display.
#pragma once

#include <QProcess>
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <QThread>
#include <chrono>
#include <string>

class XServer {
 public:
  // Starts Xvfb on a free display; Display() is empty when Xvfb could not be started.
  XServer() {
    // Xvfb picks a free display and writes its number to the file named by -displayfd's descriptor; a shell
    // redirect gives it one.
    server_.setProgram(QStringLiteral("sh"));
    number_.open();
    server_.setArguments({QStringLiteral("-c"),
                          QStringLiteral("exec Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>'%1'").arg(number_.fileName())});
    server_.start();
    if (!server_.waitForStarted(5000)) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      QFile file(number_.fileName());
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll().trimmed();
        if (!text.isEmpty()) {
          display_ = ":" + text.toStdString();
          return;
        }
      }
      QThread::msleep(20);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() {
    server_.terminate();
    server_.waitForFinished(3000);
  }

  const std::string& Display() const { return display_; }

 private:
  QProcess server_;
  QTemporaryFile number_;
  std::string display_;
};
