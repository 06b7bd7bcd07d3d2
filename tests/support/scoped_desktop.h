// A private desktop for one test case: HOME and the XDG base folders point into a fresh temporary folder while the
// object lives, and the previous environment comes back when it goes. The profiles, MIME database, desktop entries
// and default applications a test writes are its own, and the next case starts from nothing.
//
// Code under test reads these variables at each call. GLib reads them once and caches GIO's type and application
// data, so whatever asks GIO about the registry is run as a fresh process.
#pragma once

#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/desktop_sandbox.h"

class ScopedDesktop {
  QTemporaryDir dir_;  // first, since the paths below are made from it
  DesktopFolders folders_;

 public:
  ScopedDesktop()
      : folders_(dir_.path().toStdString()),
        root(folders_.Root().string()),
        config(folders_.ConfigHome().string()),
        data(folders_.DataHome().string()) {
    for (const auto& [name, value] : folders_.Variables()) Set(name, value);
  }
  ScopedDesktop(const ScopedDesktop&) = delete;
  ScopedDesktop& operator=(const ScopedDesktop&) = delete;
  ~ScopedDesktop() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

  // Sets a variable for the lifetime of the object.
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

  // Where the program keeps its profiles.
  std::string SettingsFolder() const { return config + "/tarvo"; }

  const std::string root;
  const std::string config;
  const std::string data;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
