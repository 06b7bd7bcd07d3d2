/*
 * Runs ReadSettings and WriteSettings against a QELINI.INI in the settings folder of a
 * ScopedDesktop. Each table row may first put a file there, then checks VersionText after the read
 * and the file's exact bytes after the write. VersionText is the state the two calls share, so the
 * read has to come before the write. A separate test covers a settings folder that cannot hold a
 * file.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/scoped_desktop.h"

namespace {

struct SettingsCase {
  const char* name;
  std::optional<std::string> before;  // "QELINI.INI" before the start; nullopt: none
  std::string version;                // VersionText after ReadSettings
  std::string after;                  // the file after WriteSettings
};

// GoogleTest finds this overload by the argument's type and prints the short row name in place of
// a dump of the struct.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class SettingsTest : public testing::TestWithParam<SettingsCase> {
 protected:
  ScopedDesktop desktop_;
};

TEST_P(SettingsTest, ReadAtStartWrittenBackAtClose) {
  const SettingsCase& c = GetParam();
  const std::string file = desktop_.SettingsFolder() + "/QELINI.INI";
  if (c.before) {
    std::filesystem::create_directories(desktop_.SettingsFolder());
    // Binary mode keeps the CR LF rows as written, and the temporary stream closes at the end of
    // the statement, so the bytes are in the file before ReadSettings runs.
    std::ofstream(file, std::ios::binary) << *c.before;
  }
  // A value no row expects shows that ReadSettings sets VersionText even when there is no file to
  // read.
  VersionText = "stale";
  ReadSettings();
  EXPECT_EQ(VersionText, c.version);
  WriteSettings();
  EXPECT_EQ(ReadBytes(file), c.after);
  // Every CanClose writes again; the file stays as it is.
  WriteSettings();
  EXPECT_EQ(ReadBytes(file), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsTest,
                         testing::Values(SettingsCase{"NoFile", std::nullopt, "1.2", "[Zentrova]\nVer=1.2\n"},
                                         SettingsCase{"LongValueCutToNine", "[Zentrova]\nVer=123456789012\n",
                                                      "123456789", "[Zentrova]\nVer=123456789\n"},
                                         SettingsCase{"OtherSectionsSurvive", "; mine\r\n[Other]\r\nA=1\r\n", "1.2",
                                                      "; mine\r\n[Other]\r\nA=1\r\n\r\n[Zentrova]\r\nVer=1.2\r\n"},
                                         SettingsCase{"ExistingValueKeptAsWritten",
                                                      "[Other]\nA=1\n[ZENTROVA]\nver = 2.0\n[Last]\nB=2\n", "2.0",
                                                      "[Other]\nA=1\n[ZENTROVA]\nver=2.0\n[Last]\nB=2\n"}),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST(SettingsPlaceTest, ASettingsFolderThatIsAFileGivesTheDefaultAndNoFault) {
  ScopedDesktop desktop;
  // A plain file now has the folder's name, so no QELINI.INI can be opened below it. The last
  // check shows that writing leaves this file's content alone.
  std::ofstream(desktop.SettingsFolder()) << "not a folder";
  ReadSettings();
  EXPECT_EQ(VersionText, "1.2");
  WriteSettings();
  EXPECT_EQ(ReadBytes(desktop.SettingsFolder()), "not a folder");
}

}  // namespace
