#include "app/tarvo_app.h"

#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"
#include "dialog/autorun_trust.h"
#include "dialog/start_file_format.h"
#include "dialog/tarvo_dialog.h"
#include "platform/application/display.h"
#include "platform/base/translation.h"
#include "platform/base/xmsg.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/start_file_trust.h"
#include "platform/dialogs/message_box.h"

std::string ModulePath;
std::string StartFileArg;

int NormalizeShowCommand(int cmdShow) {
  return cmdShow == SW_HIDE || cmdShow == SW_SHOWMINNOACTIVE ? cmdShow : SW_SHOWNORMAL;
}

tarvoApp::tarvoApp() : TApplication("Tarvo!") {}

void tarvoApp::InitMainWindow() {
  nCmdShow = NormalizeShowCommand(nCmdShow);
  auto* frame = new SDIDecFrame(nullptr, "Zentrova", nullptr, true, DefaultModule());
  frame->SetShrinkToClient(true);
  frame->SetIcon(DefaultModule(), 1001);
  SetMainWindow(frame);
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

// What the Start File at `path` does by itself once its window is shown.
enum class ByItself { Nothing, Starts, Refused };

// A file marked AutoRun starts its entries, unless it is not trusted and has checked entries to start: then, with
// nobody to ask, it starts nothing, and standard error says why and how to trust it.
static ByItself WhatRunsByItself(const std::string& path) {
  if (path.empty()) return ByItself::Nothing;
  const StartFileRead file = ReadStartFileOnce(path);
  if (!file.ok) return ByItself::Nothing;
  const StartFileContent content = ParseStartFile(file.bytes);
  if (!content.autoRun) return ByItself::Nothing;
  const int count = CheckedItemCount(content.lines);
  if (count == 0) return ByItself::Starts;
  // The window reads and judges the file again on its own, and starts only what that read allows.
  const StartFileJudgement judgement = JudgeStartFile(file);
  if (IsTrusted(judgement.trust)) return ByItself::Starts;
  const std::string notice = UntrustedAutoRunNotice(path, judgement, count);
  std::fwrite(notice.data(), 1, notice.size(), stderr);
  return ByItself::Refused;
}

static void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// A display that was named but cannot be reached is said, and so is a run without any display. An AutoRun file
// still has its entries started, on the offscreen platform, as nobody needs to see a window for that; anything else
// needs one and ends here rather than wait in a window nobody can see.
static bool ReachDisplayOrRunWithoutOne() {
  const DisplayChoice display = ChooseDisplay();
  if (display.noneNamed) {
    switch (WhatRunsByItself(StartFileArg)) {
      case ByItself::Starts:
        return true;
      case ByItself::Refused:
        return false;
      case ByItself::Nothing:
        break;
    }
    Print(Translate("CommandLine",
                    "tarvo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"));
    if (StartFileArg.empty()) return false;
    if (const FileReadResult file = ReadWholeFile(StartFileArg); !file.ok) {
      Print(Substitute(Translate("CommandLine", "tarvo: cannot open the Start File %1: %2\n"),
                       {StartFileArg, file.error}));
    } else {
      Print(
          Substitute(Translate("CommandLine", "tarvo: to start its checked entries without a window: tarvo --run %1\n"),
                     {StartFileArg}));
    }
    return false;
  }
  if (display.unreachable.empty()) return true;
  for (const std::string& problem : display.unreachable) std::fprintf(stderr, "tarvo: %s\n", problem.c_str());
  if (WhatRunsByItself(StartFileArg) != ByItself::Starts) return false;
  Print(Substitute(
      Translate("CommandLine", "tarvo: no window can be shown; the checked entries of %1 are started without one\n"),
      {StartFileArg}));
  UseOffscreenPlatform();
  return true;
}

int OwlMain(int argc, char* argv[]) {
  (void)argc;
  if (argv[0]) ModulePath = argv[0];
  if (argv[0]) {
    std::vector<std::string> args;
    for (int i = 1; argv[i]; ++i) args.emplace_back(argv[i]);
    StartFileArg = ParseCommandLine(args).file;
  }
  if (!ReachDisplayOrRunWithoutOne()) return 1;
  try {
    tarvoApp app;
    return app.Run();
  } catch (const xmsg& error) {
    MessageBox(nullptr, error.why(), Translate("CommandLine", "Exception Qel"), MB_OK);
    return -1;
  }
}
