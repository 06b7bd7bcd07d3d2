// A private X server (Xvfb) on the first free display, with a window manager when asked, gone with the
// object, and xdotool and xprop on it: for every test that needs a real display.
#pragma once

#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/xvfb_start_lock.h"

// Polls `done` until it holds or `patience` has passed (a minute: sanitizer builds on a loaded machine are slow);
// returns whether it held.
template <class Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds patience = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QThread::msleep(20);
  }
  return true;
}

// openbox, the window manager of most tests.
inline const std::vector<std::string> kOpenbox = {"openbox", "--sm-disable"};

// What kind of server XServer starts.
struct XServerOptions {
  // The window manager to run on it, program and arguments (none when empty); the server counts as ready once the
  // manager has set up its EWMH check window.
  std::vector<std::string> windowManager;
  std::string screen = "1024x768x24";
  // More for Xvfb, e.g. {"-extension", "X-Resource"} to leave an extension out.
  std::vector<std::string> serverArguments;
};

// A private X server on the first free display, with openbox when asked; gone with the object. The one X server of
// every test suite.
class XServer {
 public:
  explicit XServer(const XServerOptions& options = {}) {
    if (!folder_.isValid()) return;
    {
      const XvfbStartLock lock;
      // -displayfd: the server takes a free display number and writes it to the descriptor, here its output.
      // -noreset: by default the server resets when its last client leaves, and drops a client that is connecting
      // at that moment; a test that ends one program and starts the next would lose the next one now and then.
      QStringList arguments{"-displayfd", "1",       "-nolisten", "tcp",
                            "-noreset",   "-screen", "0",         QString::fromStdString(options.screen)};
      for (const std::string& argument : options.serverArguments) arguments << QString::fromStdString(argument);
      server_.setStandardErrorFile(LogPath("xvfb.log"));
      server_.start("Xvfb", arguments);
      if (!server_.waitForStarted(5000)) return;
      std::string number;
      WaitUntil([&] {
        server_.waitForReadyRead(100);
        number += server_.readAllStandardOutput().toStdString();
        return number.find('\n') != std::string::npos || server_.state() != QProcess::Running;
      });
      if (number.find('\n') == std::string::npos) return;
      display_ = ":" + number.substr(0, number.find('\n'));
    }
    if (options.windowManager.empty()) return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display_));
    environment.insert("HOME", folder_.path());
    manager_.setProcessEnvironment(environment);
    manager_.setProcessChannelMode(QProcess::MergedChannels);
    manager_.setStandardOutputFile(LogPath("manager.log"));
    QStringList managerArguments;
    for (std::size_t i = 1; i < options.windowManager.size(); ++i)
      managerArguments << QString::fromStdString(options.windowManager[i]);
    manager_.start(QString::fromStdString(options.windowManager[0]), managerArguments);
    const bool announced =
        manager_.waitForStarted(5000) && WaitUntil([&] {
          return Xprop({"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id #") != std::string::npos;
        });
    if (!announced || !TakesOnWindows()) display_.clear();
  }
  // Whether the window manager, once announced, has come far enough to take on a new window (wm_ready).
  bool TakesOnWindows() const {
    const char* bin = std::getenv("TARVO_TEST_BIN");
    QProcess ready;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(display_));
    ready.setProcessEnvironment(environment);
    ready.start(QString::fromUtf8(bin ? bin : ".") + "/wm_ready", {"60000"});
    return ready.waitForFinished(70000) && ready.exitStatus() == QProcess::NormalExit && ready.exitCode() == 0;
  }

  ~XServer() {
    if (frozen_) kill(static_cast<pid_t>(server_.processId()), SIGCONT);
    for (QProcess* process : {&manager_, &server_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished();
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // Empty when the server (or its window manager) did not come up.
  const std::string& Display() const { return display_; }
  bool Ready() const { return !display_.empty(); }
  // What the server and the window manager said, for a failure's message.
  std::string Log() const { return ReadLog("xvfb.log") + ReadLog("manager.log"); }

  // The server stops answering: connections are taken in by the system, and nothing comes back.
  void Freeze() { frozen_ = kill(static_cast<pid_t>(server_.processId()), SIGSTOP) == 0; }

  // xprop's output on this display, or "" when it failed.
  std::string Xprop(const std::vector<std::string>& arguments) const {
    QStringList list{"-display", QString::fromStdString(display_)};
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    QProcess tool;
    tool.start("xprop", list);
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) return {};
    return tool.readAllStandardOutput().toStdString();
  }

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
  // (a slow build may take a while to show a menu). A menu is on the screen a moment before it has taken the
  // keyboard; a key pressed in between goes to the dialog and opens nothing, so the keys are pressed once more when
  // nothing opened for long after them.
  bool KeysOpeningAWindow(const std::string& window, const QStringList& keys) const {
    const auto shown = [&] {
      const std::optional<std::string> found = Xdotool({"search", "--onlyvisible", "--class", "^Tarvo!$"});
      return found ? QString::fromStdString(*found).split('\n', Qt::SkipEmptyParts) : QStringList{};
    };
    const QStringList before = shown();
    const auto opened = [&] {
      const QStringList now = shown();
      return std::any_of(now.begin(), now.end(), [&](const QString& id) { return !before.contains(id); });
    };
    return Keys(window, keys) &&
           (WaitUntil(opened, std::chrono::seconds(15)) || (Keys(window, keys) && WaitUntil(opened)));
  }
  bool Type(const std::string& window, const std::string& text) const {
    return Xdotool({"windowfocus", "--sync", QString::fromStdString(window), "type", "--delay", "5",
                    QString::fromStdString(text)})
        .has_value();
  }

 private:
  QString LogPath(const char* name) const { return folder_.filePath(name); }
  std::string ReadLog(const char* name) const {
    QFile file(LogPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  }

  QTemporaryDir folder_;  // the logs, and the window manager's home
  QProcess server_;
  QProcess manager_;
  std::string display_;
  bool frozen_ = false;
};
