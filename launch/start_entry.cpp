#include "launch/start_entry.h"

#include "platform/shell/directory.h"
#include "platform/shell/shell.h"

StartOutcome StartEntry(const LaunchEntry& entry, HWND owner) {
  if (entry.Command.empty()) return {};
  // A folder that cannot be entered falls back to the command's own folder; if that fails as well, the start
  // goes ahead from wherever we are.
  if (!SetCurrentDirectory(entry.Folder)) SetCurrentDirectory(FolderOfPath(entry.Command));

  const int show = ShowCommandForShowMode(entry.ShowMode);
  const StartAnswer opened =
      ShellExecuteAnswer(owner, nullptr, entry.Command.c_str(), nullptr, entry.Folder.c_str(), show);
  if (opened.code >= 32) return {opened.code, StartFailure::None};
  // Opening names the whole text as one file; a command line with parameters only runs this way.
  const StartAnswer ran = WinExecAnswer(entry.Command.c_str(), show);
  if (ran.code >= 32) return {ran.code, StartFailure::None};
  // Opening that found no such file says nothing about a command line; otherwise the text named something that
  // exists and could not be opened, and running it as a program would only say "not found".
  const StartFailure failure = opened.failure == StartFailure::NotFound ? ran.failure : opened.failure;
  return {ran.code, failure};
}

const char* StartFailureReason(StartFailure failure) {
  switch (failure) {
    case StartFailure::None:
      return "started";
    case StartFailure::NotFound:
      return "not found";
    case StartFailure::NotExecutable:
      return "not executable";
    case StartFailure::NoApplication:
      return "no application for this type of file";
    case StartFailure::NoAddressHandler:
      return "nothing opens this kind of address";
    case StartFailure::UnreadableCommandLine:
      return "the command line cannot be read";
    case StartFailure::OutOfMemory:
      return "not enough memory to start it";
    case StartFailure::Other:
      break;
  }
  return "it could not be started";
}
