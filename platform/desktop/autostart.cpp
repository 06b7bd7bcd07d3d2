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

constexpr std::string_view kPrefix = "tarvo-";
constexpr std::string_view kSuffix = ".desktop";

// Desktop entries are UTF-8 text: a name in another encoding cannot be written into one, and the session start
// would pass the entry over without a word.
bool IsUtf8(std::string_view text) {
  return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

// A value of a string key: the file format's escapes, and no line break that would end the line.
std::string EntryValue(std::string_view text) {
  std::string value;
  for (char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The end of the Exec line that runs `startFile`, whatever program comes before it.
std::string RunArguments(const std::string& startFile) { return " --run " + DesktopExecArgument(startFile); }

bool RunsStartFile(std::string_view entry, const std::string& startFile) {
  const std::string wanted = RunArguments(startFile);
  std::size_t at = 0;
  while (at < entry.size()) {
    std::size_t end = entry.find('\n', at);
    if (end == std::string_view::npos) end = entry.size();
    std::string_view line = entry.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("Exec=") && line.ends_with(wanted)) return true;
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
         EntryValue("Tarvo: " + name) +
         "\n"
         "Comment=" +
         EntryValue(Substitute(Translate("StartAtLogin", "Starts the checked entries of %1"), {startFile})) +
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
  for (const auto& item : std::filesystem::directory_iterator(AutostartFolder(), error)) {
    const std::string name = item.path().filename().string();
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    const FileReadResult entry = ReadWholeFile(item.path().string());
    if (entry.ok && RunsStartFile(entry.bytes, startFile)) found.push_back(item.path().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

AutostartResult AddAutostartEntry(const std::string& program, const std::string& startFile) {
  const std::string folder = AutostartFolder();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return {false, folder, Substitute(Translate("StartAtLogin", "The folder cannot be made: %1."), {error.message()})};
  }

  const std::string stem = folder + "/" + std::string(kPrefix) + FileName(startFile);
  std::string path = stem + std::string(kSuffix);
  if (!IsUtf8(startFile) || !IsUtf8(program)) {
    return {false, path,
            IsUtf8(startFile)
                ? Translate("StartAtLogin",
                            "A login entry can only name files whose names are UTF-8 text, and the path of this "
                            "program is not. Save the list under another name (Save as) to start it at login.")
                : Translate("StartAtLogin",
                            "A login entry can only name files whose names are UTF-8 text, and the path of this Start "
                            "File is not. Save the list under another name (Save as) to start it at login.")};
  }
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++n) {
    const FileReadResult existing = ReadWholeFile(path);
    if (existing.ok && RunsStartFile(existing.bytes, startFile)) break;
    path = stem + "-" + std::to_string(n) + std::string(kSuffix);
  }
  const FileWriteResult written = WriteWholeFile(path, AutostartEntryText(program, startFile));
  return {written.ok, path, written.error};
}

AutostartResult RemoveAutostartEntries(const std::string& startFile) {
  for (const std::string& path : AutostartEntriesFor(startFile)) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error)
      return {false, path, Substitute(Translate("StartAtLogin", "It cannot be removed: %1."), {error.message()})};
  }
  return {true, "", ""};
}
