/*
 * Runs the windowed program: OwlMain stores the program path and Start File, then runs the
 * application, whose InitMainWindow builds the frame around the dialog. Both texts must be set
 * before Run, because ClientOrDialog hands them to the dialog.
 */
#include "app/tarvo_app.h"

#include <vector>

#include "app/command_line.h"
#include "app/settings.h"
#include "dialog/tarvo_dialog.h"
#include "platform/base/translation.h"
#include "platform/base/xmsg.h"
#include "platform/dialogs/message_box.h"

int NormalizeShowCommand(int cmdShow) {
  return cmdShow == SW_HIDE || cmdShow == SW_SHOWMINNOACTIVE ? cmdShow : SW_SHOWNORMAL;
}

tarvoApp::tarvoApp() : TApplication("Tarvo!") {}

void tarvoApp::InitMainWindow() {
  nCmdShow = NormalizeShowCommand(nCmdShow);
  // The null client makes the frame's constructor create the dialog itself.
  auto* frame = new SDIDecFrame(nullptr, "Zentrova", nullptr, true, DefaultModule());
  frame->SetShrinkToClient(true);
  frame->SetIcon(DefaultModule(), 1001);
  SetMainWindow(frame);
  // Without these styles the user cannot maximize or resize the frame, which is shrunk to the
  // dialog's size.
  GetMainWindow()->Attr.Style &= ~(WS_MAXIMIZEBOX | WS_THICKFRAME);
}

// The client is made first, so the frame is built around it. The settings value is read and the association of
// Start Files checked before the dialog exists, as its first steps.
static TWindow* ClientOrDialog(TWindow* client) {
  if (client) return client;
  ReadSettings();
  AssociateStrFiles(ModulePath);
  return new tarvoTDLGClient(nullptr, {ModulePath, StartFileArg, WriteSettings}, 2000, DefaultModule());
}

SDIDecFrame::SDIDecFrame(TWindow* parent, const char* title, TWindow* client, bool shrinkToClient, TModule* module)
    : TFrameWindow(parent, title, ClientOrDialog(client), shrinkToClient, module) {
  AssignMenu(100);
}

int OwlMain(int argc, char* argv[]) {
  (void)argc;
  if (argv[0]) ModulePath = argv[0];
  // With a null argv[0] the list has already ended, so argv[1] must not be read.
  if (argv[0]) {
    std::vector<std::string> args;
    for (int i = 1; argv[i]; ++i) args.emplace_back(argv[i]);
    StartFileArg = ParseCommandLine(args).file;
  }
  try {
    tarvoApp app;
    return app.Run();
  } catch (const xmsg& error) {
    // The application object is already destroyed here, as unwinding leaves the try block first.
    MessageBox(nullptr, error.why(), Translate("CommandLine", "Exception Qel"), MB_OK);
    return -1;
  }
}
