/*
 * Turns the argument list into one CommandLine value and builds the help text; it prints nothing
 * itself. The first argument alone picks the action, because each path through the loop body
 * returns. OwlOptions acts on the result, while OwlMain parses the same arguments again just for
 * the file name. Error texts are translated as they are built, so OwlOptions loads the translation
 * catalog before it parses.
 */
#include "app/command_line.h"
#include "platform/base/translation.h"

#include <optional>
#include <string_view>
#include <utility>

#include "app/settings.h"

// A const at namespace scope is local to its file unless declared extern first, so the include of
// app/settings.h is what lets other files link to this.
const char kProgramVersion[] = TARVO_VERSION;

namespace {

// The bytes that `digits` (two hexadecimal digits a byte, either case) stand for; nothing for an empty or odd
// text or one with other characters.
std::optional<std::string> FromHex(std::string_view digits) {
  if (digits.empty() || digits.size() % 2 != 0) return std::nullopt;
  const auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    // The even length checked above keeps i + 1 in range.
    const int high = value(digits[i]);
    const int low = value(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "2F61" gives 2 * 16 + 15 = 47 and 6 * 16 + 1 = 97, the bytes of "/a".
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

std::string NeedsFile(const std::string& option) {
  return Substitute(Translate("CommandLine", "option '%1' needs a Start File"), {option});
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") return {CommandLineAction::Open, i + 1 < args.size() ? args[i + 1] : "", ""};
    if (arg == "-h" || arg == "--help") return {CommandLineAction::Help, "", ""};
    if (arg == "--version") return {CommandLineAction::Version, "", ""};
    for (const auto& [option, action] : {std::pair{std::string_view("--run"), CommandLineAction::Run},
                                         std::pair{std::string_view("--trust"), CommandLineAction::Trust}}) {
      // The '=' test keeps "--run=a.str" apart from "--run-hex" and "--runs", which fall through
      // to the checks below; the size test before it keeps the index inside the view.
      const bool joined = arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=';
      if (arg != option && !joined) continue;
      const std::string name(option);
      std::string file;
      std::size_t next = i + 1;
      if (!joined) {
        if (next == args.size()) return {CommandLineAction::Mistake, "", NeedsFile(name)};
        // Taken as it stands, even when it starts with '-'. Moving next past it makes the check
        // for extra arguments work for both forms.
        file = args[next++];
      } else {
        file = std::string(arg.substr(option.size() + 1));
      }
      // Catches "--run=" and an empty argument after the option.
      if (file.empty()) return {CommandLineAction::Mistake, "", NeedsFile(name)};
      // Only one file is taken; a second one named would be left out without a word.
      if (next < args.size()) {
        return {CommandLineAction::Mistake, "",
                Substitute(Translate("CommandLine", "unexpected argument '%1' after '%2 FILE'"), {args[next], name})};
      }
      return {action, file, ""};
    }
    // Compared as a whole, so "--run-hex=2F61" ends as an unknown option.
    if (arg == "--run-hex") {
      // The form login entries use: hexadecimal digits need no quoting in any reader of an Exec line.
      const std::optional<std::string> file = i + 1 < args.size() ? FromHex(args[i + 1]) : std::nullopt;
      // A missing argument and malformed digits both arrive here as nullopt.
      if (!file) {
        return {CommandLineAction::Mistake, "",
                Translate("CommandLine", "option '--run-hex' needs a Start File's path in hexadecimal")};
      }
      if (i + 2 < args.size()) {
        return {CommandLineAction::Mistake, "",
                Substitute(Translate("CommandLine", "unexpected argument '%1' after '%2'"),
                           {args[i + 2], "--run-hex HEX"})};
      }
      return {CommandLineAction::Run, *file, ""};
    }
    // Has to follow the known options, since they start with '-' too.
    if (arg.size() > 1 && arg[0] == '-') {
      return {CommandLineAction::Mistake, "", Substitute(Translate("CommandLine", "unknown option '%1'"), {arg})};
    }
    return {CommandLineAction::Open, args[i], ""};
  }
  // Reached only without arguments; the member defaults then mean Open with no file.
  return {};
}

std::string UsageText() {
  // The option names and exit statuses are written out here by hand, so a change to
  // ParseCommandLine or the kExit constants needs the same change in this text.
  return Translate(
      "CommandLine",
      "Usage: tarvo [START-FILE]\n"
      "       tarvo --run START-FILE\n"
      "       tarvo --trust START-FILE\n"
      "Start a set of programs together from a Start File (*.STR).\n"
      "\n"
      "  START-FILE          open this Start File in the window\n"
      "      --run FILE      start the checked entries of FILE in list order without a window, then end\n"
      "      --run-hex HEX   the same for the file whose path has the bytes HEX (hexadecimal digits)\n"
      "      --trust FILE    trust FILE as it is now: marked AutoRun, it then starts its checked entries when\n"
      "                      opened, until its content changes or it is moved\n"
      "  -h, --help          show this help and end\n"
      "      --version       show the version and end\n"
      "      --              end of options: the next argument is the Start File, even if it starts with '-'\n"
      "\n"
      "A Start File marked AutoRun starts its entries by itself only when you trust it: you saved it with AutoRun,\n"
      "answered \"Always trust this file\", or ran --trust on it; any other (downloaded, unpacked, copied, changed\n"
      "by another program) asks first, or without a display starts nothing and ends with status 1.\n"
      "\n"
      "Exit status: 0 when all went well, 1 when a Start File could not be read or trusted or a start failed,\n"
      "2 for a mistake on the command line.\n"
      "File > Start at login starts the open Start File with --run-hex when you log in.\n");
}
