// Which program a desktop entry's Exec line runs, against real files: the program, a link to it and a copy.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/desktop/mime_handlers.h"
#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

struct ExecCase {
  const char* name;
  // The Exec value as it stands in the file; {dir} stands for the folder of the programs, as the entry writes it.
  std::string exec;
  bool runsProgram;
};

void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }

class ExecRunsProgramTest : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecRunsProgramTest, NamesTheSameFile) {
  const ExecCase& c = GetParam();
  QTemporaryDir temp;
  // Every character the Exec quoting rules treat specially, in the folder's name.
  const fs::path dir = fs::path(temp.path().toStdString()) / "my apps 100% \"odd\" $x `y` back\\slash";
  fs::create_directories(dir);
  WriteBytes(dir / "tarvo", "#!/bin/sh\n");
  fs::permissions(dir / "tarvo", fs::perms::owner_all);
  fs::copy_file(dir / "tarvo", dir / "copy");
  fs::create_symlink("tarvo", dir / "link");

  // The folder as an Exec argument: quoted with ", `, $ and \ escaped, then \ escaped again and % doubled.
  std::string quoted;
  for (char ch : dir.string()) {
    if (ch == '"' || ch == '`' || ch == '$' || ch == '\\') quoted += '\\';
    quoted += ch;
  }
  std::string written;
  for (char ch : quoted) {
    if (ch == '\\') written += '\\';
    if (ch == '%') written += '%';
    written += ch;
  }
  std::string exec = c.exec;
  for (std::size_t at = exec.find("{dir}"); at != std::string::npos; at = exec.find("{dir}")) {
    exec.replace(at, 5, written);
  }
  const char* path = std::getenv("PATH");
  const std::string oldPath = path ? path : "";
  setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

  EXPECT_EQ(ExecRunsProgram(exec, (dir / "tarvo").string()), c.runsProgram) << exec;

  setenv("PATH", oldPath.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExecRunsProgramTest,
                         testing::Values(ExecCase{"TheProgramQuoted", "\"{dir}/tarvo\" %f", true},
                                         ExecCase{"ALinkToIt", "\"{dir}/link\" %f", true},
                                         ExecCase{"ACopy", "\"{dir}/copy\" %f", false},
                                         ExecCase{"AMissingFile", "\"{dir}/gone\" %f", false},
                                         ExecCase{"ItsNameOnThePath", "tarvo %f", true},
                                         ExecCase{"ANameNotOnThePath", "tarvo-nowhere %f", false},
                                         ExecCase{"TheProgramAsAnArgument", "/usr/bin/env \"{dir}/tarvo\" %f", false},
                                         ExecCase{"Empty", "", false}),
                         [](const testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.name); });

}  // namespace
