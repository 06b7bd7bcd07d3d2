#include "platform/desktop/mime_handlers.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"
#include "platform/desktop/xdg_dirs.h"

namespace {

// Entries, lists and caches are a few kilobytes; a larger file is no file of the kind.
constexpr qint64 kMaxKeyFileBytes = qint64{1} << 20;

QString Path(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// The value of `key` in `group` of a file in the desktop's key-file format; nothing when the file, group or key is
// missing.
std::optional<std::string> KeyFileValue(const std::string& path, std::string_view group, std::string_view key) {
  QFile file(Path(path));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxKeyFileBytes) return std::nullopt;
  const std::string text = file.readAll().toStdString();
  bool inGroup = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = TrimBlanks(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inGroup = line == "[" + std::string(group) + "]";
      continue;
    }
    const std::size_t equals = line.find('=');
    if (inGroup && equals != std::string_view::npos && TrimBlanks(line.substr(0, equals)) == key) {
      return std::string(TrimBlanks(line.substr(equals + 1)));
    }
  }
  return std::nullopt;
}

std::vector<std::string> SplitList(std::string_view value) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view item = TrimBlanks(value.substr(start, end - start));
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

// The absolute entries of a colon-separated folder list, or the given defaults when it has none.
std::vector<std::string> FolderList(const char* variable, std::vector<std::string> defaults) {
  std::vector<std::string> folders;
  const std::string value = qgetenv(variable).toStdString();
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    const std::string folder = value.substr(start, end - start);
    if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
    start = end + 1;
  }
  return folders.empty() ? defaults : folders;
}

// The user's data folder first, then the system's, in order of precedence.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders{UserDataFolder()};
  for (const std::string& folder : FolderList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"})) {
    folders.push_back(folder);
  }
  return folders;
}

// The MIME apps lists in order of precedence: per desktop ("gnome-mimeapps.list") before the plain one, config
// folders before the applications folders of the data folders.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> names;
  const QString current = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"));
  for (const QString& desktop : current.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    names.push_back(QFile::encodeName(desktop.toLower()).toStdString() + "-mimeapps.list");
  }
  names.push_back("mimeapps.list");

  std::vector<std::string> folders{UserConfigFolder()};
  for (const std::string& folder : FolderList("XDG_CONFIG_DIRS", {"/etc/xdg"})) folders.push_back(folder);
  for (const std::string& folder : DataFolders()) folders.push_back(folder + "/applications");

  std::vector<std::string> lists;
  for (const std::string& folder : folders) {
    for (const std::string& name : names) lists.push_back(folder + "/" + name);
  }
  return lists;
}

// The file of desktop entry `id` that the desktop uses: the first data folder that has it wins, and an entry
// marked Hidden there hides the others. A dash of the id may stand for a subfolder ("kde-foo.desktop" may be
// applications/kde/foo.desktop).
std::optional<std::string> InstalledEntry(const std::string& id) {
  for (const std::string& folder : DataFolders()) {
    std::vector<std::string> candidates{folder + "/applications/" + id};
    for (std::size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
      std::string nested = id;
      nested[dash] = '/';
      candidates.push_back(folder + "/applications/" + nested);
    }
    for (const std::string& file : candidates) {
      if (!QFileInfo(Path(file)).isFile()) continue;
      if (KeyFileValue(file, "Desktop Entry", "Hidden") == "true") return std::nullopt;
      return file;
    }
  }
  return std::nullopt;
}

// The ids of the entries of one data folder that name `type`, from its update-desktop-database cache: the desktop
// finds no entry there for a type without it, unless a MIME apps list names it.
std::vector<std::string> EntriesNaming(const std::string& folder, const std::string& type) {
  const auto cached = KeyFileValue(folder + "/applications/mimeinfo.cache", "MIME Cache", type);
  return cached ? SplitList(*cached) : std::vector<std::string>{};
}

bool EntryRuns(const std::string& file, const std::string& program) {
  const auto exec = KeyFileValue(file, "Desktop Entry", "Exec");
  return exec && ExecRunsProgram(*exec, program);
}

struct Handler {
  std::string id;
  std::string file;
};

// The entries of `type` in the desktop's order of preference, each once: the lists' defaults, their added
// associations, then every installed entry that names the type and no list has removed.
std::vector<Handler> Handlers(const std::string& type) {
  std::vector<Handler> handlers;
  std::set<std::string> seen;
  const auto add = [&](const std::string& id) {
    if (!seen.insert(id).second) return;
    if (const auto file = InstalledEntry(id)) handlers.push_back({id, *file});
  };
  const std::vector<std::string> lists = MimeAppsLists();
  for (const std::string& list : lists) {
    if (const auto ids = KeyFileValue(list, "Default Applications", type)) {
      for (const std::string& id : SplitList(*ids)) add(id);
    }
  }
  std::set<std::string> removed;
  for (const std::string& list : lists) {
    if (const auto ids = KeyFileValue(list, "Removed Associations", type)) {
      for (const std::string& id : SplitList(*ids)) removed.insert(id);
    }
  }
  for (const std::string& list : lists) {
    if (const auto ids = KeyFileValue(list, "Added Associations", type)) {
      for (const std::string& id : SplitList(*ids)) {
        if (!removed.count(id)) add(id);
      }
    }
  }
  for (const std::string& folder : DataFolders()) {
    for (const std::string& id : EntriesNaming(folder, type)) {
      if (!removed.count(id)) add(id);
    }
  }
  return handlers;
}

// The string escapes of the key-file format undone (\s, \n, \t, \r, \\).
std::string Unescaped(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      default:
        text += value[i];
    }
  }
  return text;
}

// The first word of an Exec command line: up to the first blank, or in double quotes with \ taking the next
// character as it is; %% stands for %.
std::string FirstExecWord(const std::string& command) {
  std::size_t i = 0;
  while (i < command.size() && command[i] == ' ') ++i;
  const bool quoted = i < command.size() && command[i] == '"';
  if (quoted) ++i;
  std::string word;
  for (; i < command.size() && command[i] != (quoted ? '"' : ' '); ++i) {
    if ((quoted && command[i] == '\\' && i + 1 < command.size()) ||
        (command[i] == '%' && i + 1 < command.size() && command[i + 1] == '%')) {
      ++i;
    }
    word += command[i];
  }
  return word;
}

QString ResolvedFile(const std::string& path) { return QFileInfo(Path(path)).canonicalFilePath(); }

}  // namespace

bool MimeTypeKnown(const std::string& type, const std::string& package) {
  for (const std::string& folder : DataFolders()) {
    if (QFileInfo(Path(folder + "/mime/" + type + ".xml")).isFile() &&
        QFileInfo(Path(folder + "/mime/packages/" + package)).isFile()) {
      return true;
    }
  }
  return false;
}

bool DesktopOpensTypeWith(const std::string& type, const std::string& package, const std::string& program) {
  if (!MimeTypeKnown(type, package)) return false;
  const std::vector<Handler> handlers = Handlers(type);
  return !handlers.empty() && EntryRuns(handlers.front().file, program);
}

std::optional<std::string> DesktopEntryOffering(const std::string& type, const std::string& package,
                                                const std::string& program) {
  if (!MimeTypeKnown(type, package)) return std::nullopt;
  for (const Handler& handler : Handlers(type)) {
    if (EntryRuns(handler.file, program)) return handler.id;
  }
  return std::nullopt;
}

bool ExecRunsProgram(const std::string& execValue, const std::string& program) {
  std::string word = FirstExecWord(Unescaped(execValue));
  if (word.empty()) return false;
  if (word.find('/') == std::string::npos) {
    word = QFile::encodeName(QStandardPaths::findExecutable(Path(word))).toStdString();
    if (word.empty()) return false;
  }
  const QString resolved = ResolvedFile(word);
  return !resolved.isEmpty() && resolved == ResolvedFile(program);
}
