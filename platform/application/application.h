// The application object and the module.
#pragma once

#include <memory>
#include <string>

#include "platform/application/frame_window.h"
#include "platform/window/window.h"

// A module: the program file and the resources linked into it.
struct TModule {
  std::string Name;
};

TModule* DefaultModule();

// What ended the session without the user: a signal (SIGTERM from a logout, SIGHUP from a closed terminal, SIGINT),
// the session manager's request to save before the session ends, or the loss of the display connection.
enum class SessionEndCause : int { Signal = 1, SessionManager = 2, DisplayLost = 3 };

class TApplication {
 public:
  explicit TApplication(const char* name);
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;
  virtual ~TApplication();

  // Start-up, message loop, shut-down; returns the exit status when the main window has been destroyed.
  int Run();
  // What Run returns when the message loop ended normally: 0 unless set.
  void SetExitCode(int code) { ExitCode = code; }
  int GetExitCode() const { return ExitCode; }
  // Start-up alone: InitMainWindow, create the main window and show it with nCmdShow.
  bool Start();
  int MessageLoop();

  virtual void InitMainWindow();
  void SetMainWindow(TFrameWindow* window);
  TFrameWindow* GetMainWindow() const { return MainWindow; }
  // The application's own command handlers, last on the command route.
  virtual bool Find(TMessage& msg);

  static TApplication* Current();

  // The end of the session, while the message loop runs: the main window's client gets WM_ENDSESSION, then the
  // main window goes without CanClose (nobody is there to answer), except for the session manager's request,
  // after which the program goes on until the session manager ends it. Called by the watch Run installs.
  void EndSession(SessionEndCause cause);

  std::string Name;
  int nCmdShow = SW_SHOWNORMAL;

 private:
  struct Toolkit;
  std::unique_ptr<Toolkit> Qt;
  TFrameWindow* MainWindow = nullptr;
  int ExitCode = 0;
};

// The process's arguments, handed over by the entry point before the application object exists.
void SetProcessArguments(int argc, char** argv);
