// Whether the program of a command line already runs for this user.
#pragma once

#include <string>

// The program file a command line runs: its first word (split with shell quoting rules, no expansion), looked up on
// PATH unless it holds a slash, with every symbolic link resolved. A relative word with a slash is taken from
// `folder` (itself relative to the current directory; "" means the current directory), the folder the program
// would be started from. "" when the line has no words or the word names no executable file.
std::string ProgramFileOf(const std::string& commandLine, const std::string& folder = {});

// Whether a process of this user, other than this one, runs `programFile` (compared with /proc/PID/exe).
bool ProgramFileRunning(const std::string& programFile);
