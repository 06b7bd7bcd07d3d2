// The real program's main window, built in a private desktop sandbox, for GUI tests.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QDir>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/tarvo_app.h"
#include "dialog/tarvo_dialog.h"
#include "platform/message_box.h"
#include "platform/native_window.h"

// Points the XDG folders and HOME at a temporary folder for the lifetime of the object.
class XdgSandbox {
 public:
  XdgSandbox() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    const std::string root = dir_.path().toStdString();
    for (const char* sub : {"/home", "/config", "/data", "/cache", "/system"}) QDir().mkpath(QString::fromStdString(root + sub));
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/system:/usr/share").c_str(), 1);
  }
  ~XdgSandbox() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
    }
  }
  std::string Path(const std::string& relative = "") const { return dir_.path().toStdString() + "/" + relative; }

 private:
  QTemporaryDir dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Starts tarvoApp as the program does (without its message loop) and answers message boxes from a queue.
class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(""); }

  void TearDown() override {
    app_.reset();
    SetMessageBoxResponder(nullptr);
    QCoreApplication::processEvents();
  }

  // Builds the program anew with `startFile` as its command-line argument.
  void StartProgram(const std::string& startFile) {
    app_.reset();
    ModulePath = QCoreApplication::applicationFilePath().toStdString();
    StartFileArg = startFile;
    SetMessageBoxResponder([this](const MessageBoxRequest& request) {
      boxes.push_back(request);
      if (answers.empty()) return (request.type & 0x0F) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
    app_ = std::make_unique<tarvoApp>();
    ASSERT_TRUE(app_->Start());
    frame = app_->GetMainWindow();
    dialog = static_cast<tarvoTDLGClient*>(frame->GetClientWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FrameWidget()));
  }

  QWidget* FrameWidget() const { return WidgetOf(frame->HWindow); }
  QWidget* DialogWidget() const { return WidgetOf(dialog->HWindow); }
  QWidget* Control(int id) const { return WidgetOf(dialog->GetDlgItem(id)); }
  // Whether the dialog's window is gone (it closed).
  bool DialogClosed() const { return dialog->HWindow == nullptr; }

  XdgSandbox sandbox;
  std::unique_ptr<tarvoApp> app_;
  TFrameWindow* frame = nullptr;
  tarvoTDLGClient* dialog = nullptr;
  std::vector<MessageBoxRequest> boxes;
  std::deque<int> answers;
};
