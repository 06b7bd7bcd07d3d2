// A private desktop for tests: the XDG base folders and HOME of this test process point into one temporary
// folder, so the desktop's file-type registry the program consults is ours and the real user's files are never
// touched.
//
// GLib reads these variables once, at its first use, and GIO's type and application caches notice later changes
// only after a while. So take the sandbox (DesktopSandbox::Get()) and register every type and handler a test needs
// before anything in the process asks GIO, e.g. in a fixture's SetUpTestSuite; ctest runs each test in a process
// of its own.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// The folders of a private desktop under one root: a home, the user's and the system's XDG base folders and a
// runtime folder; and the variables that point a process at them (with GIO kept to local files and no portal, so no
// desktop service is asked). Making one makes its folders. Every sandbox of the tests is one of these.
class DesktopFolders {
 public:
  explicit DesktopFolders(std::filesystem::path root) : root_(std::move(root)) {
    for (const auto& dir : {Home(), ConfigHome(), DataHome(), CacheHome(), SystemData(), SystemConfig(), Runtime()})
      std::filesystem::create_directories(dir);
    std::filesystem::permissions(Runtime(), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  }

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Home() const { return root_ / "home"; }
  std::filesystem::path ConfigHome() const { return root_ / "config"; }
  std::filesystem::path DataHome() const { return root_ / "data"; }
  std::filesystem::path CacheHome() const { return root_ / "cache"; }
  std::filesystem::path StateHome() const { return root_ / "state"; }
  // The only entry of XDG_DATA_DIRS: the system's own types and applications stay out of sight.
  std::filesystem::path SystemData() const { return root_ / "system-data"; }
  std::filesystem::path SystemConfig() const { return root_ / "system-config"; }
  std::filesystem::path Runtime() const { return root_ / "runtime"; }

  std::vector<std::pair<std::string, std::string>> Variables() const {
    return {{"HOME", Home().string()},
            {"XDG_CONFIG_HOME", ConfigHome().string()},
            {"XDG_DATA_HOME", DataHome().string()},
            {"XDG_CACHE_HOME", CacheHome().string()},
            {"XDG_STATE_HOME", StateHome().string()},
            {"XDG_DATA_DIRS", SystemData().string()},
            {"XDG_CONFIG_DIRS", SystemConfig().string()},
            {"XDG_RUNTIME_DIR", Runtime().string()},
            {"GIO_USE_VFS", "local"},
            {"GTK_USE_PORTAL", "0"}};
  }

  // This process's environment pointed at the folders, for a program a test starts: on the X display `display`, or
  // with none where it is "". Nothing names another screen, and no start-up id of the test run's own goes along.
  QProcessEnvironment Environment(const std::string& display) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : Variables())
      environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DESKTOP_STARTUP_ID"}) environment.remove(name);
    if (display.empty()) {
      environment.remove("DISPLAY");
    } else {
      environment.insert("DISPLAY", QString::fromStdString(display));
    }
    return environment;
  }

 private:
  std::filesystem::path root_;
};

// The private desktop of a whole test process: HOME and the XDG folders of this process point into one temporary
// folder, for as long as the process runs.
class DesktopSandbox {
 public:
  static DesktopSandbox& Get() {
    static DesktopSandbox sandbox;
    return sandbox;
  }

  const std::filesystem::path& Root() const { return folders_.Root(); }
  std::filesystem::path Home() const { return folders_.Home(); }
  std::filesystem::path ConfigHome() const { return folders_.ConfigHome(); }
  std::filesystem::path DataHome() const { return folders_.DataHome(); }
  std::filesystem::path SystemData() const { return folders_.SystemData(); }

  // A shared-mime-info type matched by a file-name glob such as "*.tarvodoc". Call UpdateMimeDatabase after the
  // last one.
  void AddMimeType(const std::string& type, const std::string& glob) {
    std::ofstream(DataHome() / "mime" / "packages" / (Slug(type) + ".xml"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        << "  <mime-type type=\"" << type << "\">\n"
        << "    <comment>" << type << "</comment>\n"
        << "    <glob pattern=\"" << glob << "\"/>\n"
        << "  </mime-type>\n"
        << "</mime-info>\n";
  }

  void UpdateMimeDatabase() {
    const std::string command = "update-mime-database '" + (DataHome() / "mime").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // A desktop entry `id` ("name.desktop") whose Exec line runs `program` with `args` and then `fieldCode` (%f, %F,
  // %u ...), made the default application for each of `mimeTypes`; with `inTerminal`, one that runs in a terminal
  // (Terminal=true).
  void AddHandler(const std::string& id, const std::string& program, const std::vector<std::string>& args,
                  const std::string& fieldCode, const std::vector<std::string>& mimeTypes, bool inTerminal = false) {
    std::string exec = ExecArg(program);
    for (const std::string& a : args) exec += " " + ExecArg(a);
    exec += " " + fieldCode;
    std::string types;
    for (const std::string& t : mimeTypes) types += t + ";";
    std::ofstream(DataHome() / "applications" / id)
        << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << exec << "\nMimeType=" << types
        << "\nNoDisplay=true\n"
        << (inTerminal ? "Terminal=true\n" : "");
    for (const std::string& t : mimeTypes) defaults_ += t + "=" + id + "\n";
    std::ofstream(ConfigHome() / "mimeapps.list") << "[Default Applications]\n" << defaults_;
  }

  DesktopSandbox(const DesktopSandbox&) = delete;
  DesktopSandbox& operator=(const DesktopSandbox&) = delete;

 private:
  DesktopSandbox() : folders_(TemporaryRoot()) {
    std::filesystem::create_directories(DataHome() / "applications");
    std::filesystem::create_directories(DataHome() / "mime" / "packages");
    for (const auto& [name, value] : folders_.Variables()) setenv(name.c_str(), value.c_str(), 1);
    unsetenv("DESKTOP_STARTUP_ID");
  }

  ~DesktopSandbox() {
    std::error_code ec;
    std::filesystem::remove_all(folders_.Root(), ec);
  }

  static std::filesystem::path TemporaryRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-xdg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }

  static std::string Slug(const std::string& type) {
    std::string s = type;
    for (char& c : s) {
      if (c == '/') c = '-';
    }
    return s;
  }

  // One argument of an Exec line: quoted by the Desktop Entry rules, then escaped as a string value.
  static std::string ExecArg(const std::string& arg) {
    std::string quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      if (c == '%') quoted += '%';
      quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
      if (c == '\\') value += '\\';
      value += c;
    }
    return value;
  }

  DesktopFolders folders_;
  std::string defaults_;
};
