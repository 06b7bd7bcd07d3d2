#include "platform/desktop/file_types.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <string>
#include <string_view>

#include "platform/base/text.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/mime_handlers.h"
#include "platform/desktop/profile.h"
#include "platform/desktop/xdg_dirs.h"

namespace {

// kMimePackage and kDesktopEntryTemplate, generated from resources/tarvo-mime.xml and resources/tarvo.desktop so
// that the installed files and the ones written here never differ.
#include "tarvo_association_files.inc"

constexpr char kStartFileType[] = "application/x-tarvo-startfile";
constexpr char kDesktopId[] = "tarvo.desktop";
constexpr char kMimePackageName[] = "tarvo.xml";
constexpr char kExecPlaceholder[] = "@TARVO_EXEC@";
constexpr char kTryExecPlaceholder[] = "@TARVO_TRYEXEC@";
// The database tools take a second or two; a hung one must not hold up the start for long.
constexpr int kToolTimeoutMs = 20000;
// Longer than any path the system accepts; a longer value cannot name a program.
constexpr int kValueCapacity = 8192;

QString Path(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string DesktopEntry(const std::string& program) {
  std::string entry = kDesktopEntryTemplate;
  const auto fill = [&entry](std::string_view placeholder, const std::string& value) {
    const std::size_t at = entry.find(placeholder);
    if (at != std::string::npos) entry.replace(at, placeholder.size(), value);
  };
  fill(kExecPlaceholder, DesktopExecArgument(program));
  // GIO and xdg-open pass over an entry whose TryExec program is gone, so a registration that outlives its
  // program (a build folder's copy removed, a package purged) opens nothing.
  fill(kTryExecPlaceholder, DesktopStringValue(program));
  return entry;
}

// Leaves an unchanged file alone, so the databases see no change where there is none. Returns whether the file
// holds `content` now.
bool WriteFile(const std::string& path, const std::string& content) {
  const FileReadResult existing = ReadWholeFile(path);
  if (existing.ok && existing.bytes == content) return true;
  return WriteWholeFile(path, content).ok;
}

// Runs a database tool on `folder` when it is installed, and waits for it a bounded time.
void RunTool(const char* tool, const std::string& folder) {
  const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (program.isEmpty()) return;
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, {Path(folder)});
  if (!process.waitForStarted(kToolTimeoutMs)) return;
  if (!process.waitForFinished(kToolTimeoutMs)) {
    process.kill();
    process.waitForFinished(kToolTimeoutMs);
  }
}

std::string MimeFolder() { return UserDataFolder() + "/mime"; }
std::string ApplicationsFolder() { return UserDataFolder() + "/applications"; }
std::string MimeAppsFile() { return UserConfigFolder() + "/mimeapps.list"; }

// Entry `id` as the user's default application for Start Files.
void SetDefaultApplication(const std::string& id) {
  if (!QDir().mkpath(Path(UserConfigFolder()))) return;
  WritePrivateProfileString("Default Applications", kStartFileType, id.c_str(), MimeAppsFile().c_str());
}

// Start Files open in `program`: the MIME type with its globs, the desktop entry that handles it, that entry as the
// type's default unless `keepDefault`, and the desktop's caches brought up to date. Each step that fails leaves the
// others to be done; a database whose file could not be written is not brought up to date, which saves a folder
// that cannot be written the tools' time at every start.
void RegisterStartFileType(const std::string& program, bool keepDefault) {
  const std::string mime = MimeFolder();
  const std::string applications = ApplicationsFolder();
  QDir dir;
  const bool package = dir.mkpath(Path(mime + "/packages")) && WriteFile(mime + "/packages/tarvo.xml", kMimePackage);
  const bool entry =
      dir.mkpath(Path(applications)) && WriteFile(applications + "/" + kDesktopId, DesktopEntry(program));
  if (!keepDefault) SetDefaultApplication(kDesktopId);
  if (package) RunTool("update-mime-database", mime);
  if (entry) RunTool("update-desktop-database", applications);
}

// Start Files open in `program` (or, with `keepDefault`, can be opened with it while a default the user gave the
// type stays) with as little written for the user as does it: nothing where the desktop does so already; where
// the desktop knows the type and an installed entry that runs `program` offers it (a copy installed system-wide or
// in ~/.local registers itself), only that entry as the user's default; a whole per-user registration only where
// the desktop lacks one for `program`. Per-user copies of an install's files would hide its later updates.
void OpenStartFilesIn(const std::string& program, bool keepDefault) {
  if (!keepDefault && DesktopOpensTypeWith(kStartFileType, kMimePackageName, program)) return;
  if (const auto installed = DesktopEntryOffering(kStartFileType, kMimePackageName, program)) {
    if (!keepDefault) SetDefaultApplication(*installed);
    return;
  }
  RegisterStartFileType(program, keepDefault);
}

}  // namespace

void RealiseSystemBroadcast(UINT msg, WPARAM, LPARAM lParam) {
  if (msg != WM_WININICHANGE || lParam == 0) return;
  if (!EqualsIgnoringAsciiCase(reinterpret_cast<const char*>(lParam), "Extensions")) return;
  std::string value(kValueCapacity, '\0');
  const int length = GetProfileString("Extensions", "STR", "", value.data(), kValueCapacity);
  if (length >= kValueCapacity - 1) return;
  value.resize(static_cast<std::size_t>(length));
  const std::string program = ProgramOfAssociation(value);
  if (!program.empty()) OpenStartFilesIn(program, false);
}

void CompleteStartFileType(const std::string& program) {
  if (program.empty()) return;
  char handler[kValueCapacity];
  GetPrivateProfileString("Default Applications", kStartFileType, "", handler, kValueCapacity, MimeAppsFile().c_str());
  const bool hasDefault = handler[0] != '\0';
  // Cheapest first, as this runs at every start: the files, then the type file the database tool makes from the
  // package, where the tool is there to make it.
  if (hasDefault && QFile::exists(Path(MimeFolder() + "/packages/tarvo.xml")) &&
      QFile::exists(Path(ApplicationsFolder() + "/" + kDesktopId)) &&
      (QFile::exists(Path(MimeFolder() + "/" + kStartFileType + ".xml")) ||
       QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())) {
    return;
  }
  OpenStartFilesIn(program, hasDefault);
}

std::string QuoteProgramPath(const std::string& path) {
  if (path.find_first_of(" \t\"") == std::string::npos) return path;
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

std::string ProgramOfAssociation(const std::string& value) {
  std::size_t i = 0;
  while (i < value.size() && IsSpaceOrTab(value[i])) ++i;
  std::string program;
  if (i < value.size() && value[i] == '"') {
    for (++i; i < value.size() && value[i] != '"'; ++i) {
      if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == '"' || value[i + 1] == '\\')) ++i;
      program += value[i];
    }
    return program;
  }
  while (i < value.size() && !IsSpaceOrTab(value[i])) program += value[i++];
  return program;
}

std::string DesktopExecArgument(const std::string& path, ExecQuoting quoting) {
  // The reserved characters of the Desktop Entry Specification. A word without them stands unquoted, as simple
  // readers of Exec (xdg-open's, which keeps quotes as part of the program name) need it.
  const bool quote = quoting == ExecQuoting::Always || path.empty() ||
                     path.find_first_of(" \t\n\r\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string argument;
  if (quote) {
    argument = "\"";
    for (char c : path) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  } else {
    argument = path;
  }
  std::string escaped;
  for (char c : DesktopStringValue(argument)) {
    if (c == '%') escaped += '%';
    escaped += c;
  }
  return escaped;
}

std::string DesktopStringValue(const std::string& text) {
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
  // A leading blank would be taken for the blanks around the =.
  if (!value.empty() && value[0] == ' ') value.replace(0, 1, "\\s");
  return value;
}
