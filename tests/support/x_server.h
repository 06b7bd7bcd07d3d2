// A private X server (Xvfb) on the first free display, gone with the object, and xdotool on it: for tests that
// run the real program on a real display.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "support/xvfb_start_lock.h"

// Polls `done` until it holds or a minute has passed (sanitizer builds on a loaded machine are slow); returns
// whether it held.
template <class Condition>
bool WaitUntil(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(20);
  }
  return true;
}

// A private X server on the first free display; gone with the object.
class XServer {
 public:
  XServer() {
    const XvfbStartLock lock;
    // -displayfd: the server takes a free display number and writes it to the descriptor, here its output.
    // -noreset: by default the server resets when its last client leaves, and drops a client that is connecting
    // at that moment; a test that ends one program and starts the next would lose the next one now and then.
    server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1024x768x24"});
    if (!server_.waitForStarted(5000)) return;
    std::string number;
    WaitUntil([&] {
      server_.waitForReadyRead(100);
      number += server_.readAllStandardOutput().toStdString();
      return number.find('\n') != std::string::npos || server_.state() != QProcess::Running;
    });
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~XServer() {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished();
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return display_; }
  // The server goes away at once, as a display that is lost: its clients' connections break.
  void Kill() {
    server_.kill();
    server_.waitForFinished();
  }

  // xdotool's output, or nullopt when it failed (a search that finds nothing fails).
  std::optional<std::string> Xdotool(const QStringList& arguments) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display_));
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return std::nullopt;
    return tool.readAllStandardOutput().toStdString();
  }

  // The first shown window whose title matches the regular expression, waiting for it to appear.
  std::optional<std::string> WaitForWindow(const std::string& title) const {
    std::optional<std::string> found;
    WaitUntil([&] {
      found = Xdotool({"search", "--onlyvisible", "--name", QString::fromStdString(title)});
      return found.has_value();
    });
    if (found) found = found->substr(0, found->find('\n'));
    return found;
  }
  bool HasWindow(const std::string& title) const {
    return Xdotool({"search", "--onlyvisible", "--name", QString::fromStdString(title)}).has_value();
  }
  // Keys typed into the window, which gets the focus first (there is no window manager to give it).
  bool Keys(const std::string& window, const QStringList& keys) const {
    return Xdotool(QStringList{"windowfocus", "--sync", QString::fromStdString(window), "key", "--clearmodifiers"} +
                   keys)
        .has_value();
  }
  // Keys that open a window of the program (a menu with its Alt key, the next menu with Right), waiting until a
  // window that was not shown before is up, so that the keys after them go to it and not to the dialog behind it
  // (a slow build may take a while to show a menu).
  bool KeysOpeningAWindow(const std::string& window, const QStringList& keys) const {
    const auto shown = [&] {
      const std::optional<std::string> found = Xdotool({"search", "--onlyvisible", "--class", "^Tarvo!$"});
      return found ? QString::fromStdString(*found).split('\n', Qt::SkipEmptyParts) : QStringList{};
    };
    const QStringList before = shown();
    return Keys(window, keys) && WaitUntil([&] {
             const QStringList now = shown();
             return std::any_of(now.begin(), now.end(), [&](const QString& id) { return !before.contains(id); });
           });
  }
  bool Type(const std::string& window, const std::string& text) const {
    return Xdotool({"windowfocus", "--sync", QString::fromStdString(window), "type", "--delay", "5",
                    QString::fromStdString(text)})
        .has_value();
  }

 private:
  QProcess server_;
  std::string display_;
};
