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

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class DesktopSandbox {
 public:
  static DesktopSandbox& Get() {
    static DesktopSandbox sandbox;
    return sandbox;
  }

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path Home() const { return root_ / "home"; }
  std::filesystem::path ConfigHome() const { return root_ / "config"; }
  std::filesystem::path DataHome() const { return root_ / "data"; }
  // The only entry of XDG_DATA_DIRS: the system's own types and applications stay out of sight.
  std::filesystem::path SystemData() const { return root_ / "system-data"; }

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
  DesktopSandbox() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-xdg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    for (const auto& dir : {Home(), ConfigHome(), DataHome() / "applications", DataHome() / "mime" / "packages",
                            SystemData(), root_ / "cache"}) {
      std::filesystem::create_directories(dir);
    }
    setenv("HOME", Home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
    setenv("XDG_DATA_DIRS", SystemData().c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ / "system-config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    // No desktop session services: local files only, no portal.
    setenv("GIO_USE_VFS", "local", 1);
    setenv("GTK_USE_PORTAL", "0", 1);
    unsetenv("DESKTOP_STARTUP_ID");
  }

  ~DesktopSandbox() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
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

  std::filesystem::path root_;
  std::string defaults_;
};
