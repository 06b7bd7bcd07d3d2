// Reading the command line: options first, then the Start File.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using A = CommandLineAction;

// One row holds the arguments, without the program's own name, and what all three members of the
// result must be. No row expects both a file and an error: a Mistake comes with its message and an
// empty file.
struct Case {
  std::vector<std::string> args;
  A action;
  std::string file;
  std::string error;
};

TEST(CommandLineTest, ReadsOptionsThenTheStartFile) {
  // '--run FILE' and '--run=FILE' must agree, and '--run=' counts as having no file. The separate
  // form takes the next argument as it stands, so '--run --help' runs a file called '--help'. In
  // hexadecimal, 2F0A24E9 is read as 2F, 0A, 24 and E9: a slash, a line feed, a dollar sign and a
  // byte that is not UTF-8 on its own. 2f6 fails because its last digit has no partner.
  const Case cases[] = {
      {{}, A::Open, "", ""},
      {{"Work.STR"}, A::Open, "Work.STR", ""},
      // Later arguments are ignored, options among them too.
      {{"Work.STR", "Other.STR", "--bogus"}, A::Open, "Work.STR", ""},
      {{"Work.STR", "--help"}, A::Open, "Work.STR", ""},
      {{"-"}, A::Open, "-", ""},
      {{"./--help"}, A::Open, "./--help", ""},
      {{"--", "--help"}, A::Open, "--help", ""},
      {{"--"}, A::Open, "", ""},
      {{"-h"}, A::Help, "", ""},
      {{"--help", "Work.STR"}, A::Help, "", ""},
      {{"--version"}, A::Version, "", ""},
      {{"--run", "Work.STR"}, A::Run, "Work.STR", ""},
      {{"--run=Work.STR"}, A::Run, "Work.STR", ""},
      {{"--run", "--help"}, A::Run, "--help", ""},
      {{"--run"}, A::Mistake, "", "option '--run' needs a Start File"},
      {{"--run="}, A::Mistake, "", "option '--run' needs a Start File"},
      {{"--run", "a.STR", "b.STR"}, A::Mistake, "", "unexpected argument 'b.STR' after '--run FILE'"},
      // Two hexadecimal digits a byte, either case: any bytes, line breaks and non-UTF-8 ones included.
      {{"--run-hex", "2f612e535452"}, A::Run, "/a.STR", ""},
      {{"--run-hex", "2F0A24E9"}, A::Run, "/\n$\xE9", ""},
      {{"--run-hex"}, A::Mistake, "", "option '--run-hex' needs a Start File's path in hexadecimal"},
      {{"--run-hex", ""}, A::Mistake, "", "option '--run-hex' needs a Start File's path in hexadecimal"},
      {{"--run-hex", "2f6"}, A::Mistake, "", "option '--run-hex' needs a Start File's path in hexadecimal"},
      {{"--run-hex", "/a.STR"}, A::Mistake, "", "option '--run-hex' needs a Start File's path in hexadecimal"},
      {{"--run-hex", "2f", "b.STR"}, A::Mistake, "", "unexpected argument 'b.STR' after '--run-hex HEX'"},
      {{"--trust", "Work.STR"}, A::Trust, "Work.STR", ""},
      {{"--trust=Work.STR"}, A::Trust, "Work.STR", ""},
      {{"--trust"}, A::Mistake, "", "option '--trust' needs a Start File"},
      {{"--trust="}, A::Mistake, "", "option '--trust' needs a Start File"},
      {{"--trust", "a.STR", "b.STR"}, A::Mistake, "", "unexpected argument 'b.STR' after '--trust FILE'"},
      {{"--trusty"}, A::Mistake, "", "unknown option '--trusty'"},
      {{"--runner"}, A::Mistake, "", "unknown option '--runner'"},
      {{"--bogus", "Work.STR"}, A::Mistake, "", "unknown option '--bogus'"},
      {{"-x"}, A::Mistake, "", "unknown option '-x'"},
      {{"--Help"}, A::Mistake, "", "unknown option '--Help'"},
  };
  for (const Case& c : cases) {
    // Brackets keep an empty argument visible in a failure: '[--run-hex][]' had an empty path,
    // '[--run-hex]' had none.
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const CommandLine line = ParseCommandLine(c.args);
    // Comparing all three members also shows that Help leaves file empty when 'Work.STR' follows
    // it.
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.file, c.file) << shown;
    EXPECT_EQ(line.error, c.error) << shown;
  }
}

}  // namespace
