#include "app/command_line.h"
#include "platform/desktop/translation.h"

#include <string_view>

namespace {

std::string RunNeedsFile() { return Translate("CommandLine", "option '--run' needs a Start File"); }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") return {CommandLineAction::Open, i + 1 < args.size() ? args[i + 1] : "", ""};
    if (arg == "-h" || arg == "--help") return {CommandLineAction::Help, "", ""};
    if (arg == "--version") return {CommandLineAction::Version, "", ""};
    if (arg == "--run" || arg.starts_with("--run=")) {
      std::string file;
      std::size_t next = i + 1;
      if (arg == "--run") {
        if (next == args.size()) return {CommandLineAction::Mistake, "", RunNeedsFile()};
        file = args[next++];
      } else {
        file = std::string(arg.substr(6));
      }
      if (file.empty()) return {CommandLineAction::Mistake, "", RunNeedsFile()};
      // Only one file is started; a second one named would be left out without a word.
      if (next < args.size()) {
        return {CommandLineAction::Mistake, "",
                Substitute(Translate("CommandLine", "unexpected argument '%1' after '--run FILE'"), {args[next]})};
      }
      return {CommandLineAction::Run, file, ""};
    }
    if (arg.size() > 1 && arg[0] == '-') {
      return {CommandLineAction::Mistake, "", Substitute(Translate("CommandLine", "unknown option '%1'"), {arg})};
    }
    return {CommandLineAction::Open, args[i], ""};
  }
  return {};
}

std::string UsageText() {
  return Translate(
      "CommandLine",
      "Usage: tarvo [START-FILE]\n"
      "       tarvo --run START-FILE\n"
      "Start a set of programs together from a Start File (*.STR).\n"
      "\n"
      "  START-FILE          open this Start File in the window\n"
      "      --run FILE      start the checked entries of FILE in list order without a window, then end\n"
      "  -h, --help          show this help and end\n"
      "      --version       show the version and end\n"
      "      --              end of options: the next argument is the Start File, even if it starts with '-'\n"
      "\n"
      "Exit status: 0 when all went well, 1 when a Start File could not be read or a start failed,\n"
      "2 for a mistake on the command line.\n"
      "File > Start at login starts the open Start File with --run when you log in.\n");
}
