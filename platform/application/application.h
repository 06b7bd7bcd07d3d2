// The application object, the module and the frame window.
#pragma once

#include <memory>
#include <string>

#include "platform/window/window.h"

// A module: the program file and the resources linked into it.
struct TModule {
  std::string Name;
};

TModule* DefaultModule();

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title, TWindow* client = nullptr, bool shrinkToClient = false,
               TModule* module = nullptr);
  ~TFrameWindow() override;

  void AssignMenu(int menuResId);
  bool SetIcon(TModule* module, int iconResId);
  TWindow* GetClientWindow() const { return ClientWnd; }
  void SetShrinkToClient(bool on) { ShrinkToClient = on; }

  // Creates the frame window and its client; the frame fits the client exactly when shrink-to-client is set.
  bool Create() override;
  void Show(int cmdShow);
  void Destroy(int retVal = 0) override;

  // The command of File > Exit: close the main window.
  void CmExit();
  // Sends a menu command along the command route: the focused window, its parents up to the frame, then the
  // application. Returns whether a handler took it; a command its enabler disables is not sent, as its menu item
  // cannot be chosen.
  bool RouteCommand(UINT id);
  // The state of the command's menu item, asked each time a menu opens: the first window on the route with an
  // enabler for it decides; otherwise the item is enabled when a handler for it exists on the route.
  TCommandEnabler QueryCommand(UINT id);
  bool CommandEnabled(UINT id) { return QueryCommand(id).Enabled; }

  bool Find(TMessage& msg) override;

 private:
  static const TResponseEntry Responses[];
  std::string Title;
  TWindow* ClientWnd;
  bool ShrinkToClient;
  int MenuId = 0;
  int IconId = 0;
};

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
