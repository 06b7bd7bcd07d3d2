// For tests that run the real program on a private X server: waiting, the tools' presence, and the environment
// that gives the program and the tools the server and a private desktop.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

template <class Condition>
bool WaitFor(Condition&& condition, std::chrono::milliseconds patience = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

inline bool Installed(const char* name) {
  for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (std::filesystem::exists(std::filesystem::path(folder) / name)) return true;
  }
  return false;
}

// Makes the desktop's folders under `root`, for SessionEnvironment.
inline void MakeDesktopFolders(const std::filesystem::path& root) {
  for (const char* sub : {"home", "config", "data", "cache", "system-data", "runtime"})
    std::filesystem::create_directories(root / sub);
  std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

// This process's environment with the display and a private desktop under `root` (MakeDesktopFolders).
inline QProcessEnvironment SessionEnvironment(const std::filesystem::path& root, const std::string& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const auto& [name, sub] : {std::pair{"HOME", "home"},
                                  {"XDG_CONFIG_HOME", "config"},
                                  {"XDG_DATA_HOME", "data"},
                                  {"XDG_CACHE_HOME", "cache"},
                                  {"XDG_STATE_HOME", "state"},
                                  {"XDG_DATA_DIRS", "system-data"},
                                  {"XDG_RUNTIME_DIR", "runtime"}}) {
    env.insert(name, QString::fromStdString((root / sub).string()));
  }
  env.insert("DISPLAY", QString::fromStdString(display));
  env.remove("QT_QPA_PLATFORM");
  env.remove("WAYLAND_DISPLAY");
  return env;
}

// A tool's output, or nullopt when it failed.
inline std::optional<std::string> RunTool(const QProcessEnvironment& env, const QString& tool,
                                          const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(tool, arguments);
  if (!process.waitForFinished(10000) || process.exitCode() != 0) return std::nullopt;
  return process.readAllStandardOutput().toStdString();
}
