#include "app/settings.h"

#include <algorithm>
#include <string_view>

#include "platform/desktop/file_types.h"
#include "platform/desktop/profile.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window.h"

std::string VersionText;

namespace {

constexpr char kSettingsFile[] = "QELINI.INI";
constexpr int kVersionCapacity = 10;

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
  });
  return text;
}

// The program file name looked for: "TARVO.EXE" of old, and this platform's "tarvo". Backslashes count as folder
// separators too, so a value carried over from a DOS path is recognised.
bool NamesLauncher(const std::string& upperProgram) {
  const std::size_t slash = upperProgram.find_last_of("/\\");
  const std::string_view name = std::string_view(upperProgram).substr(slash == std::string::npos ? 0 : slash + 1);
  return name == "TARVO" || name == "TARVO.EXE";
}

}  // namespace

void ReadSettings() {
  char text[kVersionCapacity];
  GetPrivateProfileString("Zentrova", "Ver", kProgramVersion, text, kVersionCapacity, kSettingsFile);
  VersionText = text;
}

void WriteSettings() {
  WritePrivateProfileString("Zentrova", "Ver", VersionText.substr(0, kVersionCapacity - 1).c_str(), kSettingsFile);
}

void AssociateStrFiles(const std::string& modulePath) {
  if (modulePath.empty()) return;
  char value[1000];
  GetProfileString("Extensions", "STR", "TARVO.EXE", value, 999);
  // Linux paths are mixed case, so this program's own path is upper-cased too: the comparison ignores letter case,
  // and the next start finds its own association and stays quiet.
  const std::string program = ProgramOfAssociation(UpperCase(value));
  if (!NamesLauncher(program)) return;
  if (program == UpperCase(modulePath)) {
    CompleteStartFileType(modulePath);
    return;
  }

  const std::string association = QuoteProgramPath(modulePath) + " ^.str";
  // A write that did not happen is no change to announce.
  if (!WriteProfileString("Extensions", "STR", association.c_str())) return;
  SendMessage(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>("Extensions"));
  MessageBeep(0xFFFF);
}
