#include "launch/start_entry.h"

#include "platform/base/translation.h"
#include "platform/shell/directory.h"
#include "platform/shell/shell.h"

namespace {

// After both calls: opening that found no such file says nothing about a command line; otherwise the text named
// something that exists and could not be opened, and running it as a program would only say "not found".
StartOutcome BothCalls(const StartAnswer& opened, const StartAnswer& ran) {
  if (ran.code >= 32) return {ran.code, StartFailure::None};
  const StartFailure failure = opened.failure == StartFailure::NotFound ? ran.failure : opened.failure;
  return {ran.code, failure};
}

}  // namespace

void EnterStartFolder(const LaunchEntry& entry) {
  // A folder that cannot be entered falls back to the command's own folder; if that fails as well, the start
  // goes ahead from wherever we are.
  if (!SetCurrentDirectory(entry.Folder)) SetCurrentDirectory(FolderOfPath(entry.Command));
}

std::string StartFolderOf(const LaunchEntry& entry) {
  if (CanEnterDirectory(entry.Folder)) return entry.Folder;
  std::string own = FolderOfPath(entry.Command);
  return CanEnterDirectory(own) ? own : std::string();
}

StartOutcome StartEntry(const LaunchEntry& entry, HWND owner) {
  if (entry.Command.empty()) return {};
  EnterStartFolder(entry);
  const int show = ShowCommandForShowMode(entry.ShowMode);
  const StartAnswer opened =
      ShellExecuteAnswer(owner, nullptr, entry.Command.c_str(), nullptr, entry.Folder.c_str(), show);
  if (opened.code >= 32) return {opened.code, StartFailure::None};
  // Opening names the whole text as one file; a command line with parameters only runs this way.
  return BothCalls(opened, WinExecAnswer(entry.Command.c_str(), show));
}

IssuedEntryStart IssueEntryStart(const LaunchEntry& entry, HWND owner, PendingStarts& batch,
                                 std::string* enteredFolder) {
  IssuedEntryStart issued{entry, std::nullopt, std::nullopt};
  if (entry.Command.empty()) return issued;
  if (!enteredFolder) {
    EnterStartFolder(entry);
  } else if (entry.Folder.empty() || entry.Folder.front() != '/' || entry.Folder != *enteredFolder) {
    // Only an absolute folder entered as it is written stays the same place for the next entry; a relative one
    // is taken from wherever the last start left the program.
    if (SetCurrentDirectory(entry.Folder)) {
      *enteredFolder = entry.Folder.front() == '/' ? entry.Folder : std::string();
    } else {
      enteredFolder->clear();
      SetCurrentDirectory(FolderOfPath(entry.Command));
    }
  }
  const int show = ShowCommandForShowMode(entry.ShowMode);
  issued.opened = batch.ShellExecute(owner, entry.Command.c_str(), entry.Folder.c_str(), show);
  if (!issued.opened->pending && issued.opened->answer.code < 32)
    issued.ran = batch.WinExec(entry.Command.c_str(), show);
  return issued;
}

CompletedEntryStart CompleteEntryStart(const IssuedEntryStart& issued, const PendingStarts& batch) {
  if (!issued.opened) return {};
  const StartAnswer opened = batch.Answer(issued.opened->ticket);
  if (opened.code >= 32) return {{opened.code, StartFailure::None}, false};
  if (issued.ran) return {BothCalls(opened, batch.Answer(issued.ran->ticket)), false};
  // The program was found but its exec failed after the batch went on: the command line is run now, alone, from
  // the folder the start was made in.
  EnterStartFolder(issued.entry);
  const int show = ShowCommandForShowMode(issued.entry.ShowMode);
  return {BothCalls(opened, WinExecAnswer(issued.entry.Command.c_str(), show)), true};
}

std::string StartFailureReason(StartFailure failure) {
  switch (failure) {
    case StartFailure::None:
      return Translate("Launcher", "started");
    case StartFailure::NotFound:
      return Translate("Launcher", "not found");
    case StartFailure::NotExecutable:
      return Translate("Launcher", "not executable");
    case StartFailure::NoApplication:
      return Translate("Launcher", "no application for this type of file");
    case StartFailure::NoAddressHandler:
      return Translate("Launcher", "nothing opens this kind of address");
    case StartFailure::UnreadableCommandLine:
      return Translate("Launcher", "the command line cannot be read");
    case StartFailure::OutOfMemory:
      return Translate("Launcher", "not enough memory to start it");
    case StartFailure::TooManyProcesses:
      return Translate("Launcher", "too many processes are running for this user");
    case StartFailure::TooManyOpenFiles:
      return Translate("Launcher", "too many files are open");
    case StartFailure::PermissionDenied:
      return Translate("Launcher", "permission denied");
    case StartFailure::NoTerminal:
      return Translate("Launcher", "its application needs a terminal, and none was found");
    case StartFailure::Other:
      break;
  }
  return Translate("Launcher", "it could not be started");
}
