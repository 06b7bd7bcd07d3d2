// The options that are answered without a window: help, version, a mistake, --run and --trust.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/settings.h"
#include "app/tarvo_app.h"
#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "launch/start_list.h"
#include "launch/start_plan.h"
#include "platform/base/translation.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/start_file_trust.h"
#include "platform/shell/directory.h"

namespace {

void Print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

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
  std::vector<std::string> args;
  for (int i = 1; i < argc && argv[i]; ++i) args.emplace_back(argv[i]);
  const CommandLine line = ParseCommandLine(args);
  switch (line.action) {
    case CommandLineAction::Open:
      return kOpenWindow;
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
