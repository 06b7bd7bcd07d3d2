#include "platform/desktop/autostart.h"

#include <QByteArrayView>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/base/translation.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/file_types.h"
#include "platform/desktop/xdg_dirs.h"

namespace {

// Both the names written and the search filter use these two, so entries written under an earlier
// prefix or suffix would no longer be found or removed.
constexpr std::string_view kPrefix = "tarvo-";
constexpr std::string_view kSuffix = ".desktop";

// Desktop entries are UTF-8 text: a name in another encoding cannot be written into one, and the session start
// would pass the entry over without a word.
bool IsUtf8(std::string_view text) {
  return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The name of the entry's own file: letters, digits, '.', '_' and '-' of the Start File's name, each run of other
// bytes as one '_', at most 64 bytes. systemd's xdg-autostart generator makes a unit of each entry, named after the
// entry's file with every other byte written as four characters, and skips an entry whose unit name gets too long;
// it also copies the path into the unit, where a line break would end the line.
std::string EntryFileStem(const std::string& startFile) {
  constexpr std::size_t kLongest = 64;
  std::string stem;
  for (char c : FileName(startFile)) {
    const bool kept =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (kept) {
      stem += c;
    } else if (stem.empty() || stem.back() != '_') {
      stem += '_';
    }
    if (stem.size() == kLongest) break;
  }
  return stem;
}

// The end of the Exec line that runs `startFile`, whatever program comes before it. The file is named by the
// hexadecimal digits of its path: the readers of autostart entries undo the quoting of Exec in different ways
// (dex keeps the escapes inside quotes, systemd's xdg-autostart generator keeps backslashes before $ and `, and
// GIO undoes it all), and digits need none, so every path reaches the program unchanged.
std::string RunArguments(const std::string& startFile) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string arguments = " --run-hex ";
  for (char c : startFile) {
    const auto byte = static_cast<unsigned char>(c);
    arguments += kDigits[byte >> 4];
    arguments += kDigits[byte & 0xF];
  }
  return arguments;
}

// The form entries had before: --run and the path quoted in the Exec line.
std::string QuotedRunArguments(const std::string& startFile) {
  return " --run " + DesktopExecArgument(startFile, ExecQuoting::Always);
}

bool RunsStartFile(std::string_view entry, const std::string& startFile) {
  const std::string wanted = RunArguments(startFile);
  const std::string earlier = QuotedRunArguments(startFile);
  std::size_t at = 0;
  while (at < entry.size()) {
    std::size_t end = entry.find('\n', at);
    if (end == std::string_view::npos) end = entry.size();
    std::string_view line = entry.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("Exec=") && (line.ends_with(wanted) || line.ends_with(earlier))) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

std::string AutostartFolder() { return UserConfigFolder() + "/autostart"; }

std::string AutostartEntryText(const std::string& program, const std::string& startFile) {
  const std::string name = FileName(startFile);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         DesktopStringValue("Tarvo: " + name) +
         "\n"
         "Comment=" +
         DesktopStringValue(Substitute(Translate("StartAtLogin", "Starts the checked entries of %1"), {startFile})) +
         "\n"
         "Exec=" +
         DesktopExecArgument(program) + RunArguments(startFile) +
         "\n"
         "Icon=tarvo\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::vector<std::string> AutostartEntriesFor(const std::string& startFile) {
  std::vector<std::string> found;
  std::error_code error;
  // With the error code given, a folder that does not exist yields an empty range, and so an empty
  // result.
  for (const auto& item : std::filesystem::directory_iterator(AutostartFolder(), error)) {
    const std::string name = item.path().filename().string();
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    const FileReadResult entry = ReadWholeFile(item.path().string());
    if (entry.ok && RunsStartFile(entry.bytes, startFile)) found.push_back(item.path().string());
  }
  // Directory iteration has no specified order.
  std::sort(found.begin(), found.end());
  return found;
}

AutostartResult AddAutostartEntry(const std::string& program, const std::string& startFile) {
  const std::string folder = AutostartFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return {{false, Substitute(Translate("StartAtLogin", "The folder cannot be made: %1."), {error.message()})},
            folder};
  }

  const std::string stem = folder + "/" + std::string(kPrefix) + EntryFileStem(startFile);
  std::string path = stem + std::string(kSuffix);
  if (!IsUtf8(startFile) || !IsUtf8(program)) {
    return {{false,
             IsUtf8(startFile)
                 ? Translate("StartAtLogin",
                             "A login entry can only name files whose names are UTF-8 text, and the path of this "
                             "program is not. Save the list under another name (Save as) to start it at login.")
                 : Translate("StartAtLogin",
                             "A login entry can only name files whose names are UTF-8 text, and the path of this Start "
                             "File is not. Save the list under another name (Save as) to start it at login.")},
            path};
  }
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++n) {
    const FileReadResult existing = ReadWholeFile(path);
    if (existing.ok && RunsStartFile(existing.bytes, startFile)) break;
    path = stem + "-" + std::to_string(n) + std::string(kSuffix);
  }
  const Result written = WriteWholeFile(path, AutostartEntryText(program, startFile));
  return {{written.ok, written.error}, path};
}

AutostartResult RemoveAutostartEntries(const std::string& startFile) {
  for (const std::string& path : AutostartEntriesFor(startFile)) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
      return {{false, Substitute(Translate("StartAtLogin", "It cannot be removed: %1."), {error.message()})}, path};
  }
  return {{true, ""}, ""};
}
