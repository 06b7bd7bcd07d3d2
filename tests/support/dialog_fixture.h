// The real program's main window, built in a private desktop sandbox, for GUI tests.
#pragma once

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/tarvo_app.h"
#include "dialog/tarvo_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/native_window_p.h"
#include "support/scoped_desktop.h"

// Starts tarvoApp as the program does (without its message loop) and answers message boxes from a queue.
class MainDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { StartProgram(""); }

  void TearDown() override {
    app_.reset();
    SetMessageBoxResponder(nullptr);
    QCoreApplication::processEvents();
  }

  // Builds the program anew with `startFile` as its command-line argument; the program takes itself for the one
  // at `modulePath` (the test's own executable unless given).
  void StartProgram(const std::string& startFile, const std::string& modulePath = {}) {
    app_.reset();
    ModulePath = modulePath.empty() ? QCoreApplication::applicationFilePath().toStdString() : modulePath;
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

  ScopedDesktop sandbox;
  std::unique_ptr<tarvoApp> app_;
  TFrameWindow* frame = nullptr;
  tarvoTDLGClient* dialog = nullptr;
  std::vector<MessageBoxRequest> boxes;
  std::deque<int> answers;
};
