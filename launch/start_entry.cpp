#include "launch/start_entry.h"

#include <filesystem>
#include <system_error>

#include "platform/shell.h"

namespace {

bool ChangeDirectory(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  return !ec;
}

}  // namespace

unsigned StartEntry(const LaunchEntry& entry, HWND owner) {
  if (entry.Command.empty()) return 0;
  // A folder that cannot be entered falls back to the command's own folder; if that fails as well, the start
  // goes ahead from wherever we are.
  if (!ChangeDirectory(entry.Folder)) ChangeDirectory(FolderOfPath(entry.Command));

  const int show = ShowCommandForShowMode(entry.ShowMode);
  const unsigned opened = ShellExecute(owner, nullptr, entry.Command.c_str(), nullptr, entry.Folder.c_str(), show);
  if (opened >= 32) return opened;
  // Opening names the whole text as one file; a command line with parameters only runs this way.
  return WinExec(entry.Command.c_str(), show);
}
