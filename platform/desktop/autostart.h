// Starting a Start File when the user logs in: XDG autostart desktop entries in $XDG_CONFIG_HOME/autostart/ whose
// Exec runs this program with --run-hex and the Start File.
#pragma once

#include <string>
#include <vector>

#include "platform/base/result.h"

// The folder the desktop's session start reads the user's autostart entries from.
std::string AutostartFolder();

// The autostart entry that runs `program` with --run-hex and the bytes of `startFile` (a whole path) in hexadecimal
// digits: Type, Name, Comment, Icon, Exec (the program quoted only where the Desktop Entry Specification needs it),
// and X-GNOME-Autostart-enabled=true.
std::string AutostartEntryText(const std::string& program, const std::string& startFile);

// The autostart entries of ours ("tarvo-*.desktop") that run `startFile`, with --run-hex or, as earlier entries
// did, with --run and the quoted path, whichever copy of the program they name, in name order.
std::vector<std::string> AutostartEntriesFor(const std::string& startFile);

struct AutostartResult : Result {
  // The entry written or the one that could not be changed.
  std::string path;
};

// Writes "tarvo-<file name>.desktop" for `startFile` (each run of bytes of the name other than letters, digits, '.',
// '_' and '-' as one '_', at most 64 of them); when that name is taken by an entry for another Start File,
// "tarvo-<file name>-2.desktop" and so on, so no other entry is replaced.
AutostartResult AddAutostartEntry(const std::string& program, const std::string& startFile);
// Removes every entry AutostartEntriesFor finds; stops at the first that cannot be removed.
AutostartResult RemoveAutostartEntries(const std::string& startFile);
