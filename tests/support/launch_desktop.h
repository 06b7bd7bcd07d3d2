// The desktop the start tests run on: a private sandbox (desktop_sandbox.h) with the probe as a program on PATH
// and as the default application of a test document type, of folders, of plain text and of the address scheme
// "tarvo-test:", and, as an application that runs in a terminal, of a console document type; plus a few folders and
// files to start.
//
// Layout under Root():
//   bin/tarvo-probe          the probe, first on PATH, and every handler's program
//   terminal/xterm           the probe as a terminal program, on PATH only where a test puts it there
//   work/apps/probe          the probe as a program in a folder of its own
//   work/apps/lost-interpreter  an executable script whose "#!" names no file
//   work/start/              an empty start folder
//   work/docs/report.tarvodoc, notes:v2.tarvodoc, notes.txt, data.bin (unknown binary type), script.tarvodoc (text
//                            with the execute bit and no "#!"), log.tarvocon (the console type)
//   work/plain-file          a file where a folder is expected
// Each handler puts "--opened-by=<doc|folder|text|scheme|console>" before what it was given.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "support/desktop_sandbox.h"

class LaunchDesktop {
 public:
  // Builds it on first use; call it before the first start or lookup in the process.
  static LaunchDesktop& Get() {
    static LaunchDesktop desktop;
    return desktop;
  }

  std::filesystem::path Root() const { return sandbox_.Root(); }
  std::filesystem::path PathProbe() const { return Root() / "bin" / "tarvo-probe"; }
  std::filesystem::path TerminalProbe() const { return Root() / "terminal" / "xterm"; }
  std::filesystem::path Work() const { return Root() / "work"; }
  std::filesystem::path Apps() const { return Work() / "apps"; }
  std::filesystem::path AppProbe() const { return Apps() / "probe"; }
  std::filesystem::path Start() const { return Work() / "start"; }
  std::filesystem::path Docs() const { return Work() / "docs"; }
  std::filesystem::path PlainFile() const { return Work() / "plain-file"; }

  // Replaces {root}, {work}, {apps}, {start} and {docs} in text with those folders.
  std::string Expand(std::string text) const {
    const std::pair<const char*, std::filesystem::path> names[] = {
        {"{root}", Root()}, {"{work}", Work()}, {"{apps}", Apps()}, {"{start}", Start()}, {"{docs}", Docs()}};
    for (const auto& [token, path] : names) {
      const std::string name = token;
      for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
        text.replace(at, name.size(), path.string());
      }
    }
    return text;
  }

  // The built probe program.
  static std::filesystem::path BuiltProbe() { return TestBin() / "probe"; }
  static std::filesystem::path TestBin() {
    const char* bin = std::getenv("TARVO_TEST_BIN");
    return bin ? bin : ".";
  }

 private:
  LaunchDesktop() : sandbox_(DesktopSandbox::Get()) {
    namespace fs = std::filesystem;
    for (const auto& dir : {Root() / "bin", Root() / "terminal", Apps(), Start(), Docs()}) fs::create_directories(dir);
    fs::copy_file(BuiltProbe(), PathProbe(), fs::copy_options::overwrite_existing);
    fs::copy_file(BuiltProbe(), TerminalProbe(), fs::copy_options::overwrite_existing);
    fs::copy_file(BuiltProbe(), AppProbe(), fs::copy_options::overwrite_existing);
    const char* path = std::getenv("PATH");
    setenv("PATH", ((Root() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);

    std::ofstream(Docs() / "report.tarvodoc") << "a report\n";
    std::ofstream(Docs() / "notes:v2.tarvodoc") << "a name that reads like an address\n";
    std::ofstream(Docs() / "notes.txt") << "some notes\n";
    std::ofstream(Docs() / "log.tarvocon") << "a log to read in a terminal\n";
    std::ofstream(Docs() / "data.bin", std::ios::binary) << std::string("\0\1\2\3\xff\xfe\0\0", 8);
    std::ofstream(Docs() / "script.tarvodoc") << "touch should-never-exist\n";
    fs::permissions(Docs() / "script.tarvodoc", fs::perms::owner_exec, fs::perm_options::add);
    std::ofstream(PlainFile()) << "not a folder\n";
    std::ofstream(Apps() / "lost-interpreter") << "#!/nonexistent/tarvo-shell\n";
    fs::permissions(Apps() / "lost-interpreter", fs::perms::owner_exec, fs::perm_options::add);

    sandbox_.AddMimeType("application/x-tarvo-test-doc", "*.tarvodoc");
    sandbox_.AddMimeType("application/x-tarvo-test-console", "*.tarvocon");
    sandbox_.UpdateMimeDatabase();
    const std::string probe = PathProbe().string();
    sandbox_.AddHandler("tarvo-test-doc.desktop", probe, {"--opened-by=doc"}, "%f", {"application/x-tarvo-test-doc"});
    sandbox_.AddHandler("tarvo-test-folder.desktop", probe, {"--opened-by=folder"}, "%f", {"inode/directory"});
    sandbox_.AddHandler("tarvo-test-text.desktop", probe, {"--opened-by=text"}, "%F", {"text/plain"});
    sandbox_.AddHandler("tarvo-test-scheme.desktop", probe, {"--opened-by=scheme"}, "%u",
                        {"x-scheme-handler/tarvo-test"});
    sandbox_.AddHandler("tarvo-test-console.desktop", probe, {"--opened-by=console"}, "%f",
                        {"application/x-tarvo-test-console"}, true);
  }

  DesktopSandbox& sandbox_;
};
