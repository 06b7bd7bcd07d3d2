// The frame window: the program's top-level window around its client, with the menu and the icon.
#pragma once

#include <string>

#include "platform/window/window.h"

struct TModule;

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

  bool Find(TMessage& msg) override;

 private:
  static const TResponseEntry Responses[];
  std::string Title;
  TWindow* ClientWnd;
  bool ShrinkToClient;
  int MenuId = 0;
  int IconId = 0;
};
