// The program's entry, application object and main frame.
#pragma once

#include <string>

#include "app/program.h"
#include "platform/application/application.h"

// A request to start hidden or minimised without activation is honoured; anything else opens the window normally.
int NormalizeShowCommand(int cmdShow);

class tarvoApp : public TApplication {
 public:
  tarvoApp();
  void InitMainWindow() override;
};

class SDIDecFrame : public TFrameWindow {
 public:
  SDIDecFrame(TWindow* parent, const char* title, TWindow* client, bool shrinkToClient = false, TModule* module = nullptr);
};

int OwlMain(int argc, char* argv[]);
