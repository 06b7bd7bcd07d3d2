#include "launch/start_entry.h"

#include "platform/shell/directory.h"
#include "platform/shell/shell.h"

unsigned StartEntry(const LaunchEntry& entry, HWND owner) {
  if (entry.Command.empty()) return 0;
  // A folder that cannot be entered falls back to the command's own folder; if that fails as well, the start
  // goes ahead from wherever we are.
  if (!SetCurrentDirectory(entry.Folder)) SetCurrentDirectory(FolderOfPath(entry.Command));

  const int show = ShowCommandForShowMode(entry.ShowMode);
  const unsigned opened = ShellExecute(owner, nullptr, entry.Command.c_str(), nullptr, entry.Folder.c_str(), show);
  if (opened >= 32) return opened;
  // Opening names the whole text as one file; a command line with parameters only runs this way.
  return WinExec(entry.Command.c_str(), show);
}
