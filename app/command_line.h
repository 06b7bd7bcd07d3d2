// The program's command-line options, read before anything else is set up.
//
// Options come first; the first argument that is not one (or any argument after "--") is the Start File, and
// later arguments are ignored, as they always were. "-" alone is a file name.
#pragma once

#include <string>
#include <vector>

#include "platform/base/translation.h"

enum class CommandLineAction {
  Open,     // the window, with `file` as the Start File ("" for none)
  Help,     // usage on standard output, exit 0
  Version,  // "tarvo <version>" on standard output, exit 0
  Run,      // start the checked entries of `file` without a window
  Trust,    // record `file` as it is now as trusted to start its entries by itself (AutoRun)
  Mistake,  // `error` and the usage hint on standard error, exit 2
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::Open;
  std::string file;
  // One line, without the program name or a line break; only for Mistake.
  std::string error;
};

// `args` without the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help, ending with a line break.
std::string UsageText();
// The line after a mistake, ending with a line break.
inline constexpr char kUsageHint[] = TARVO_TRANSLATE_NOOP("CommandLine", "Try 'tarvo --help' for more information.\n");

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
