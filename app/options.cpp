// What is answered without a window, and without loading the window's toolkit: help, version, a mistake, --run,
// --trust, and a window that has no display to show on.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"
#include "app/tarvo_app.h"
#include "dialog/autorun_trust.h"
#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "launch/start_list.h"
#include "launch/start_plan.h"
#include "platform/base/translation.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/start_file_trust.h"
#include "platform/desktop/translation_catalog.h"
#include "platform/shell/directory.h"
#include "platform/shell/display.h"
#include "platform/shell/self_path.h"

namespace {

// Written by length and not as a format, so a '%' in a path or an error comes out unchanged.
void Print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// What the Start File at `path` does by itself once its window is shown.
enum class ByItself { Nothing, Starts, Refused };

// A file marked AutoRun starts its entries, unless it is not trusted and has checked entries to start: then, with
// nobody to ask, it starts nothing, and standard error says why and how to trust it.
ByItself WhatRunsByItself(const std::string& path) {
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

// A display that was named but cannot be reached is said, and so is a run without any display. An AutoRun file
// still has its entries started, on the offscreen platform, as nobody needs to see a window for that; anything else
// needs one and ends here rather than wait in a window nobody can see.
bool ReachDisplayOrRunWithoutOne(const std::string& startFile) {
  const DisplayChoice display = ChooseDisplay();
  if (display.noneNamed) {
    switch (WhatRunsByItself(startFile)) {
      case ByItself::Starts:
        return true;
      case ByItself::Refused:
        return false;
      case ByItself::Nothing:
        break;
    }
    Print(stderr, Translate("CommandLine",
                            "tarvo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"));
    if (startFile.empty()) return false;
    if (const FileReadResult file = ReadWholeFile(startFile); !file.ok) {
      Print(stderr, Substitute(Translate("CommandLine", "tarvo: cannot open the Start File %1: %2\n"),
                               {startFile, file.error}));
    } else {
      Print(stderr, Substitute(Translate("CommandLine",
                                         "tarvo: to start its checked entries without a window: tarvo --run %1\n"),
                               {startFile}));
    }
    return false;
  }
  if (display.unreachable.empty()) return true;
  for (const std::string& problem : display.unreachable) std::fprintf(stderr, "tarvo: %s\n", problem.c_str());
  if (WhatRunsByItself(startFile) != ByItself::Starts) return false;
  Print(stderr,
        Substitute(Translate("CommandLine",
                             "tarvo: no window can be shown; the checked entries of %1 are started without one\n"),
                   {startFile}));
  UseOffscreenPlatform();
  return true;
}

}  // namespace

int RunStartFile(const std::string& path) {
  FileReadResult file = ReadWholeFile(path);
  if (!file.ok) {
    Print(stderr,
          Substitute(Translate("CommandLine", "tarvo: cannot read the Start File \"%1\". %2\n"), {path, file.error}));
    return kExitFailed;
  }
  const StartFileContent content = ParseStartFile(file.bytes);
  // As after opening the file in the window: relative start folders are taken from the file's own folder.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) SetCurrentDirectory(path.substr(0, slash + 1));
  LaunchEntry entry;
  if (!ItemsHoldStartOptions(content.lines)) {
    const std::vector<FailedStart> failed = StartCheckedItems(content.lines, entry, nullptr);
    PrintFailedStarts(failed);
    return failed.empty() ? kExitOk : kExitFailed;
  }
  ConsolePacer pacer;
  const StartRun run = StartPlannedItems(content.lines, entry, nullptr, pacer);
  PrintFailedStarts(run.failed);
  return run.failed.empty() ? kExitOk : kExitFailed;
}

int TrustStartFileFromCommandLine(const std::string& path) {
  const TrustedFile trusted = TrustStartFile(path);
  if (!trusted.ok) {
    Print(stderr, Substitute(Translate("CommandLine", "tarvo: cannot trust the Start File \"%1\". %2\n"),
                             {path, trusted.error}));
    return kExitFailed;
  }
  Print(stdout, Substitute(Translate("CommandLine", "tarvo: trusted %1 as it is now\n"), {trusted.path}));
  return kExitOk;
}

int OwlOptions(int argc, char* argv[]) {
  // The program's translations lie beside it, in the build folder as where it is installed; what is answered here
  // speaks the user's language too.
  const std::string self = SelfPath();
  LoadTranslationCatalog(TranslationsFolder(self.substr(0, self.rfind('/') + 1)));
  std::vector<std::string> args;
  for (int i = 1; i < argc && argv[i]; ++i) args.emplace_back(argv[i]);
  const CommandLine line = ParseCommandLine(args);
  switch (line.action) {
    case CommandLineAction::Open:
      return ReachDisplayOrRunWithoutOne(line.file) ? kOpenWindow : kExitFailed;
    case CommandLineAction::Help:
      Print(stdout, UsageText());
      return kExitOk;
    case CommandLineAction::Version:
      Print(stdout, std::string("tarvo ") + kProgramVersion + "\n");
      return kExitOk;
    case CommandLineAction::Run:
      return RunStartFile(line.file);
    case CommandLineAction::Trust:
      return TrustStartFileFromCommandLine(line.file);
    case CommandLineAction::Mistake:
      Print(stderr, "tarvo: " + line.error + "\n" + Translate("CommandLine", kUsageHint));
      return kExitUsage;
  }
  return kExitUsage;
}
