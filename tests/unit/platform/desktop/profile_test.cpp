/*
 * Exercises reading, writing and removing values in INI-style profile files, using real files in
 * the settings folder of a ScopedDesktop. Table cases put given bytes on disk, make one call and
 * compare the text, the count or the whole file afterwards. Writes are also read back, so the
 * reading and writing sides are held to the same rules on names, blanks and line endings. The
 * later tests break the surroundings with a full disk, lost permissions or a folder in the file's
 * place, and expect a FALSE result with the old content kept.
 */
#include "platform/desktop/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "support/file_bytes.h"
#include "support/scoped_desktop.h"
#include "support/tiny_disk.h"

namespace {

using namespace std::string_literals;

// Tells a replaced file from one left alone, which equal content cannot show. A failed stat gives
// 0, and two failures would compare equal, so the file has to exist before the first call.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Root may write anywhere; a case that needs a folder or file to refuse it cannot be made then.
bool PermissionsHold(const std::string& folder) {
  // Tries a real create instead of looking at mode bits, because root passes those checks whatever
  // the bits say.
  const std::string probe = folder + "/.probe";
  // The stream is a temporary that is closed once the condition is evaluated, so the probe is
  // already closed when it is removed.
  if (std::ofstream(probe)) {
    std::filesystem::remove(probe);
    return false;
  }
  return true;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own desktop_ and
// sees no profile written by another.
class ProfileTest : public testing::Test {
 protected:
  // Only builds the path. The file need not exist, which lets a case start without one.
  std::string SettingsFile(const std::string& name = "QELINI.INI") const {
    return desktop_.SettingsFolder() + "/" + name;
  }

  struct Read {
    std::string text;
    int count;
  };
  // Returns the text and the count separately, so that a call which fills the buffer correctly but
  // reports the wrong length still fails a test.
  static Read Get(const char* section, const char* key, const char* fallback, int size = 256,
                  const char* file = "QELINI.INI") {
    // The eight spare bytes lie beyond the size given to the call, and the '#' filling shows up in
    // the text if the terminator is missing. With size 10, a ten-character result without a
    // terminator would read as those ten characters followed by '#' signs.
    std::string buffer(static_cast<std::size_t>(size) + 8, '#');
    const int count = GetPrivateProfileString(section, key, fallback, buffer.data(), size, file);
    return {buffer.c_str(), count};
  }

  ScopedDesktop desktop_;
};

// Reads -------------------------------------------------------------------------------------------------------

struct ReadCase {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits or underscores.
  const char* name;
  std::optional<std::string> file;  // nullopt: no file at all
  const char* section;
  const char* key;
  // May be null, which counts as an empty default.
  const char* fallback;
  // Room offered to the call, terminator included: 4 leaves space for three characters.
  int size;
  // Its length is also the count the call must return.
  std::string expected;
};

// GoogleTest finds this overload by its name and argument type. Without it a failure would print
// the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileReadTest : public ProfileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, FindsTheValueOrFallsBack) {
  const ReadCase& c = GetParam();
  // An empty string still creates a file, which keeps EmptyFile apart from MissingFile.
  if (c.file) WriteBytes(SettingsFile(), *c.file);
  const Read read = Get(c.section, c.key, c.fallback, c.size);
  EXPECT_EQ(read.text, c.expected);
  // The count leaves out the terminator and describes the text after cutting: "123456789012" read
  // with size 10 gives "123456789" and 9, not 12.
  EXPECT_EQ(read.count, static_cast<int>(c.expected.size()));
}

// Three mebibytes without a line break. It is well below the nine of FileTooLargeToBeAProfile, so
// it must still be read: skipped as a line before the section, and cut when it is the value.
const std::string kHugeLine(3 * 1024 * 1024, 'x');

// Literals with a NUL inside carry the s suffix, since a plain literal would end at the first NUL
// when turned into a string. Some are split after a hex escape because the next letter is itself a
// hex digit: "\x7f" followed directly by "E" would be read as one longer escape. The byte order
// mark is skipped only at the very start of the file. Before a later section header it makes that
// line something other than a header, so the default comes back.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadTest,
    testing::Values(
        ReadCase{"MissingFile", std::nullopt, "Zentrova", "Ver", "1.2", 256, "1.2"},
        ReadCase{"EmptyFile", "", "Zentrova", "Ver", "1.2", 256, "1.2"},
        ReadCase{"NamesIgnoreCase", "[zentrova]\nVER=2.0\n", "Zentrova", "Ver", "1.2", 256, "2.0"},
        ReadCase{"BlanksAroundNamesAndValue", "  [ ZENTROVA ]  \r\n  Ver  =  2.0  \r\n", "Zentrova", "Ver", "1.2", 256,
                 "2.0"},
        ReadCase{"QuotesAroundValue", "[Zentrova]\nVer=\" a b \"\n", "Zentrova", "Ver", "", 256, " a b "},
        ReadCase{"LastLineWithCrOnly", "[Zentrova]\r\nVer=2.0\r", "Zentrova", "Ver", "1.2", 256, "2.0"},
        ReadCase{"EmptyValueIsAValue", "[Zentrova]\nVer=\n", "Zentrova", "Ver", "1.2", 256, ""},
        ReadCase{"KeyOnlyInAnotherSection", "[Other]\nVer=9\n[Zentrova]\nX=1\n", "Zentrova", "Ver", "1.2", 256, "1.2"},
        ReadCase{"CommentIsNoKey", "[Zentrova]\n;Ver=9\n", "Zentrova", "Ver", "1.2", 256, "1.2"},
        ReadCase{"FirstOfTwoKeys", "[Zentrova]\nVer=1\nver=2\n", "Zentrova", "Ver", "", 256, "1"},
        ReadCase{"ValueCutToSizeLessOne", "[Zentrova]\nVer=123456789012\n", "Zentrova", "Ver", "", 10, "123456789"},
        ReadCase{"SizeOneGivesEmptyText", "[Zentrova]\nVer=2.0\n", "Zentrova", "Ver", "", 1, ""},
        ReadCase{"DefaultCutToSize", std::nullopt, "Zentrova", "Ver", "abcdef", 4, "abc"},
        ReadCase{"DefaultLosesTrailingBlanks", std::nullopt, "Zentrova", "Ver", "1.2  \t", 256, "1.2"},
        ReadCase{"NullDefault", std::nullopt, "Zentrova", "Ver", nullptr, 256, ""},
        ReadCase{"NullKeyListsNothing", "[Zentrova]\nVer=2.0\n", "Zentrova", nullptr, "d", 256, "d"},
        ReadCase{"BinaryGarbage",
                 "\x7f"
                 "ELF\x01\x00\xff\xfe[\x00]=\n\x00\x00"s,
                 "Zentrova", "Ver", "1.2", 256, "1.2"},
        ReadCase{"SectionAmidGarbage", "\xff\x00junk\n[Zentrova]\nVer=5\n\x01\x02"s, "Zentrova", "Ver", "1.2", 256,
                 "5"},
        ReadCase{"ValueEndsAtNul",
                 "[Zentrova]\nVer=ab\x00"
                 "cd\n"s,
                 "Zentrova", "Ver", "", 256, "ab"},
        ReadCase{"HugeLineBefore", kHugeLine + "\n[Zentrova]\nVer=3\n", "Zentrova", "Ver", "1.2", 256, "3"},
        ReadCase{"HugeValueCut", "[Zentrova]\nVer=" + kHugeLine + "\n", "Zentrova", "Ver", "", 6, "xxxxx"},
        ReadCase{"ByteOrderMarkBeforeTheFirstSection", "\xEF\xBB\xBF[Zentrova]\r\nVer=2.0\r\n", "Zentrova", "Ver",
                 "1.2", 256, "2.0"},
        ReadCase{"ByteOrderMarkOnlyAtTheStart", "[Other]\n\xEF\xBB\xBF[Zentrova]\nVer=2.0\n", "Zentrova", "Ver", "1.2",
                 256, "1.2"},
        ReadCase{"FileTooLargeToBeAProfile", "[Zentrova]\nVer=3\n" + std::string(9 * 1024 * 1024, ';'), "Zentrova",
                 "Ver", "1.2", 256, "1.2"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// With size 0 there is no room even for a terminator, so the call may not write one and must
// return 0.
TEST_F(ProfileTest, SizeZeroLeavesTheBufferAlone) {
  WriteBytes(SettingsFile(), "[Zentrova]\nVer=2.0\n");
  char buffer[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(GetPrivateProfileString("Zentrova", "Ver", "1.2", buffer, 0, "QELINI.INI"), 0);
  // The length is given because the buffer holds no terminator to stop at.
  EXPECT_EQ(std::string(buffer, 4), "####");
}

// Writes ------------------------------------------------------------------------------------------------------

struct WriteCase {
  const char* name;
  // Without a value no file is written first, so the call has to create it.
  std::optional<std::string> before;
  const char* section;
  // A null key removes the whole section.
  const char* key;
  // A null value removes the key, while an empty one keeps it as "Ver=".
  const char* value;
  // The complete file, so a change to a neighbouring line, comment or line ending is noticed too.
  std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWriteTest : public ProfileTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyWhatItWrites) {
  const WriteCase& c = GetParam();
  if (c.before) WriteBytes(SettingsFile(), *c.before);
  EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "QELINI.INI"), TRUE);
  EXPECT_EQ(ReadBytes(SettingsFile()), c.after);
  // Without a key the section is gone and there is no single value to read back.
  if (c.key) {
    // "(none)" is not a value in the table, so getting it back proves the key is absent.
    // EmptyValue must give "" here instead.
    EXPECT_EQ(Get(c.section, c.key, "(none)").text, c.value ? c.value : "(none)");
  }
}

// A new section is set off by one blank line and uses the line endings already in the file; an
// unterminated last line is ended first, so "A=1" is followed by "\n\n[Zentrova]\n". Nothing goes
// between a lone byte order mark and the section. A replaced key keeps the file's spelling but
// loses its blanks: "  VER = 0.9 " becomes "VER=1.2". An added key goes before the blank line that
// closes its section, and removing a section takes that blank line along. Removing something
// absent still counts as success.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteTest,
    testing::Values(
        WriteCase{"MissingFileAndFolderCreated", std::nullopt, "Zentrova", "Ver", "1.2", "[Zentrova]\nVer=1.2\n"},
        WriteCase{"EmptyFile", "", "Zentrova", "Ver", "1.2", "[Zentrova]\nVer=1.2\n"},
        WriteCase{"MissingSectionAppendedInTheFilesLineEndings", "; top\r\n[Other]\r\nA=1\r\n", "Zentrova", "Ver",
                  "1.2", "; top\r\n[Other]\r\nA=1\r\n\r\n[Zentrova]\r\nVer=1.2\r\n"},
        WriteCase{"LastLineWithoutLineEnding", "[Other]\nA=1", "Zentrova", "Ver", "1.2",
                  "[Other]\nA=1\n\n[Zentrova]\nVer=1.2\n"},
        WriteCase{"KeyReplacedInPlaceIgnoringCase", "; c\n[zentrova]\n  VER = 0.9 \n; keep\nX=1\n[Next]\nVer=7\n",
                  "Zentrova", "Ver", "1.2", "; c\n[zentrova]\nVER=1.2\n; keep\nX=1\n[Next]\nVer=7\n"},
        WriteCase{"KeyAddedAtTheEndOfItsSection", "[Zentrova]\nX=1\n\n[Next]\nY=2\n", "Zentrova", "Ver", "1.2",
                  "[Zentrova]\nX=1\nVer=1.2\n\n[Next]\nY=2\n"},
        WriteCase{"KeyAddedToUnterminatedLastSection", "[Zentrova]\nX=1", "Zentrova", "Ver", "1.2",
                  "[Zentrova]\nX=1\nVer=1.2\n"},
        WriteCase{"GarbageKept",
                  "\x01\xff\x00"
                  "bin"s,
                  "Zentrova", "Ver", "1.2",
                  "\x01\xff\x00"
                  "bin\n\n[Zentrova]\nVer=1.2\n"s},
        WriteCase{"EmptyValue", "[Zentrova]\nVer=1.2\n", "Zentrova", "Ver", "", "[Zentrova]\nVer=\n"},
        WriteCase{"NullValueRemovesTheKey", "[Zentrova]\nVer=1\nX=2\n", "Zentrova", "Ver", nullptr,
                  "[Zentrova]\nX=2\n"},
        WriteCase{"NullKeyRemovesTheSection", "[A]\na=1\n[Zentrova]\nVer=1\n\n[B]\nb=2\n", "Zentrova", nullptr, nullptr,
                  "[A]\na=1\n[B]\nb=2\n"},
        WriteCase{"ByteOrderMarkKeptAndTheFirstSectionUsed", "\xEF\xBB\xBF[Zentrova]\r\nVer=0.9\r\n[B]\r\nb=2\r\n",
                  "Zentrova", "Ver", "1.2", "\xEF\xBB\xBF[Zentrova]\r\nVer=1.2\r\n[B]\r\nb=2\r\n"},
        WriteCase{"ByteOrderMarkKeptWhenAKeyJoinsTheFirstSection", "\xEF\xBB\xBF[Zentrova]\nX=1\n", "Zentrova", "Ver",
                  "1.2", "\xEF\xBB\xBF[Zentrova]\nX=1\nVer=1.2\n"},
        WriteCase{"ByteOrderMarkKeptWhenTheFirstSectionGoes", "\xEF\xBB\xBF[Zentrova]\nVer=1\n[B]\nb=2\n", "Zentrova",
                  nullptr, nullptr, "\xEF\xBB\xBF[B]\nb=2\n"},
        WriteCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", "Zentrova", "Ver", "1.2", "\xEF\xBB\xBF[Zentrova]\nVer=1.2\n"},
        WriteCase{"RemovingWhatIsMissingChangesNothing", "[A]\na=1\n", "Zentrova", "Ver", nullptr, "[A]\na=1\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileTest, ValuesThatWouldBreakTheFileAreRefused) {
  const std::string before = "[Zentrova]\nVer=1.2\n";
  WriteBytes(SettingsFile(), before);
  // Written out as it is, this value would become three lines and open a section of its own.
  EXPECT_EQ(WritePrivateProfileString("Zentrova", "Ver", "1\n[Evil]\nX=1", "QELINI.INI"), FALSE);
  // The line "A=B=1" could not be told from key A with the value "B=1".
  EXPECT_EQ(WritePrivateProfileString("Zentrova", "A=B", "1", "QELINI.INI"), FALSE);
  EXPECT_EQ(WritePrivateProfileString("Zentrova", "", "1", "QELINI.INI"), FALSE);
  // The bracket would end the section name early in its header line.
  EXPECT_EQ(WritePrivateProfileString("Zen]trova", "Ver", "1", "QELINI.INI"), FALSE);
  EXPECT_EQ(WritePrivateProfileString(nullptr, "Ver", "1", "QELINI.INI"), FALSE);
  // One comparison after all five calls is enough, as any of them having written would show here.
  EXPECT_EQ(ReadBytes(SettingsFile()), before);
}

TEST_F(ProfileTest, AnUnchangedValueLeavesTheFileUntouched) {
  WriteBytes(SettingsFile(), "[Zentrova]\nVer=1.2\n");
  const ino_t before = InodeOf(SettingsFile());
  // The key differs in case from the one in the file, yet the value is equal, so the call succeeds
  // without writing and even the key's spelling stays.
  EXPECT_EQ(WritePrivateProfileString("Zentrova", "ver", "1.2", "QELINI.INI"), TRUE);
  EXPECT_EQ(InodeOf(SettingsFile()), before);
  EXPECT_EQ(WritePrivateProfileString("Zentrova", "Ver", "1.3", "QELINI.INI"), TRUE);
  EXPECT_NE(InodeOf(SettingsFile()), before) << "a write replaces the file, it does not rewrite it in place";
}

TEST_F(ProfileTest, FileNamesAndTheSystemProfile) {
  EXPECT_EQ(WriteProfileString("Extensions", "STR", "/opt/tarvo/tarvo ^.str"), TRUE);
  EXPECT_EQ(ReadBytes(SettingsFile("WIN.INI")), "[Extensions]\nSTR=/opt/tarvo/tarvo ^.str\n");
  char value[64];
  // 22 is the length of the command text without its terminator. The lower-case names also show
  // that this pair of calls ignores case.
  EXPECT_EQ(GetProfileString("extensions", "str", "", value, sizeof value), 22);
  EXPECT_STREQ(value, "/opt/tarvo/tarvo ^.str");

  // A name with a folder is taken as it is, and nothing lands in the settings folder.
  const std::string elsewhere = desktop_.root + "/elsewhere/x.ini";
  // The folder is made beforehand, so this case depends only on how the name is resolved.
  QDir().mkpath(QString::fromStdString(desktop_.root + "/elsewhere"));
  EXPECT_EQ(WritePrivateProfileString("S", "K", "V", elsewhere.c_str()), TRUE);
  EXPECT_EQ(ReadBytes(elsewhere), "[S]\nK=V\n");
  EXPECT_FALSE(std::filesystem::exists(SettingsFile("x.ini")));
}

// A disk too full for the new profile: the write says so and the old profile stays as it was, byte for byte.
TEST_F(ProfileTest, FullDiskKeepsTheOldProfile) {
  const PrivateMounts here = EnterPrivateMounts();
  if (here.where == PrivateMounts::Unavailable) GTEST_SKIP() << here.why;
  // Ends this run without any check and without reporting a skip.
  if (here.where == PrivateMounts::RanInChild) return;

  // The small disk has to be mounted before the profiles are written, otherwise they would lie on
  // the ordinary disk, hidden under the mount.
  TinyDisk disk(desktop_.SettingsFolder(), "64k");
  ASSERT_TRUE(disk.Mounted()) << disk.Error();
  const std::string qelini = "; mine\r\n[Zentrova]\r\nVer=0.9\r\n";
  const std::string winini = "[Extensions]\r\nSTR=/old/tarvo ^.str\r\n";
  WriteBytes(SettingsFile(), qelini);
  WriteBytes(SettingsFile("WIN.INI"), winini);
  // Filled only after both profiles are stored, since they need room themselves. The result 0
  // confirms that no byte is left.
  ASSERT_EQ(disk.FillLeaving(0), 0u);

  // "0.9" and "1.2" are equally long, so the profile does not grow. The write fails because the
  // replacement needs room while the old file still exists.
  EXPECT_EQ(WritePrivateProfileString("Zentrova", "Ver", "1.2", "QELINI.INI"), FALSE);
  EXPECT_EQ(WriteProfileString("Extensions", "STR", "/opt/tarvo/tarvo ^.str"), FALSE);
  EXPECT_EQ(ReadBytes(SettingsFile()), qelini);
  EXPECT_EQ(ReadBytes(SettingsFile("WIN.INI")), winini);
  EXPECT_EQ(Get("Zentrova", "Ver", "default").text, "0.9");
  // The iterator leaves out "." and "..", so a partly written replacement left behind would be a
  // fourth entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desktop_.SettingsFolder()),
                          std::filesystem::directory_iterator()),
            3)
      << "the two profiles and the disk's filler";
}

// Places that cannot hold a profile --------------------------------------------------------------------------

struct BrokenPlace {
  const char* name;
  // Breaks the place; returns false when it cannot be broken for this user (root ignores permissions).
  std::function<bool(ScopedDesktop&)> breakIt;
  // "default" where the profile cannot be read, or the old value where only writing is blocked.
  const char* expectedRead;
};

void PrintTo(const BrokenPlace& c, std::ostream* os) { *os << c.name; }

class ProfileBrokenPlaceTest : public ProfileTest, public testing::WithParamInterface<BrokenPlace> {
 protected:
  // Runs before desktop_ is destroyed, and after a skipped test too. In cases where one of these
  // paths does not exist, chmod fails and the result is ignored.
  void TearDown() override {
    // Let the temporary folder be removed.
    chmod(desktop_.SettingsFolder().c_str(), 0755);
    chmod(SettingsFile().c_str(), 0644);
  }
};

TEST_P(ProfileBrokenPlaceTest, WritesFailQuietlyAndReadsFallBack) {
  const BrokenPlace& c = GetParam();
  if (!c.breakIt(desktop_)) GTEST_SKIP() << "permissions do not hold for this user";
  // Taken after the place is broken and before the writes, so a difference at the end can only
  // come from the failed calls.
  const std::optional<std::string> before = ReadBytes(SettingsFile());
  EXPECT_EQ(WritePrivateProfileString("Zentrova", "Ver", "1.2", "QELINI.INI"), FALSE);
  EXPECT_EQ(WriteProfileString("Extensions", "STR", "x ^.str"), FALSE);
  EXPECT_EQ(Get("Zentrova", "Ver", "default").text, c.expectedRead);
  EXPECT_EQ(ReadBytes(SettingsFile()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileBrokenPlaceTest,
    testing::Values(BrokenPlace{"SettingsFolderIsAFile",
                                [](ScopedDesktop& d) {
                                  // A plain file takes the folder's own path, so no path below it
                                  // can be opened or created.
                                  WriteBytes(d.SettingsFolder(), "not a folder");
                                  return true;
                                },
                                "default"},
                    BrokenPlace{"ConfigHomeIsAFile",
                                [](ScopedDesktop& d) {
                                  WriteBytes(d.root + "/config-file", "not a folder");
                                  // Here the obstacle is one level higher: the configuration root
                                  // itself is a file, so the settings folder cannot be created in
                                  // it.
                                  d.Set("XDG_CONFIG_HOME", d.root + "/config-file");
                                  return true;
                                },
                                "default"},
                    BrokenPlace{"ProfileIsAFolder",
                                [](ScopedDesktop& d) {
                                  // The profile names are taken by folders, which can be neither
                                  // read as files nor replaced by one.
                                  QDir().mkpath(QString::fromStdString(d.SettingsFolder() + "/QELINI.INI"));
                                  QDir().mkpath(QString::fromStdString(d.SettingsFolder() + "/WIN.INI"));
                                  return true;
                                },
                                "default"},
                    BrokenPlace{"FolderNotWritable",
                                [](ScopedDesktop& d) {
                                  WriteBytes(d.SettingsFolder() + "/QELINI.INI", "[Zentrova]\nVer=0.9\n");
                                  // The profile is written first, while the folder still allows
                                  // it. Mode 0555 then stops new files from being created but does
                                  // not protect the existing one, so the write fails for want of a
                                  // place for its replacement, and reading still gives "0.9".
                                  chmod(d.SettingsFolder().c_str(), 0555);
                                  return PermissionsHold(d.SettingsFolder());
                                },
                                "0.9"},
                    BrokenPlace{"ProfileNotReadable",
                                [](ScopedDesktop& d) {
                                  WriteBytes(d.SettingsFolder() + "/QELINI.INI", "[Zentrova]\nVer=0.9\n");
                                  WriteBytes(d.SettingsFolder() + "/WIN.INI", "[Extensions]\nSTR=y ^.str\n");
                                  // The folder stays writable, so a replacement could be put in
                                  // place. The expected FALSE means that a profile which cannot be
                                  // read is not overwritten as if it were empty.
                                  chmod((d.SettingsFolder() + "/QELINI.INI").c_str(), 0);
                                  chmod((d.SettingsFolder() + "/WIN.INI").c_str(), 0);
                                  // Opening the file is the test here, because root can still open
                                  // it with mode 0, and then the case is skipped.
                                  return !std::ifstream(d.SettingsFolder() + "/QELINI.INI");
                                },
                                "default"},
                    BrokenPlace{"ProfileTooLarge",
                                [](ScopedDesktop& d) {
                                  // Too large to be read as a profile, so a write must refuse it
                                  // and keep its bytes instead of starting afresh.
                                  WriteBytes(d.SettingsFolder() + "/QELINI.INI", std::string(9 * 1024 * 1024, '\0'));
                                  WriteBytes(d.SettingsFolder() + "/WIN.INI", std::string(9 * 1024 * 1024, '\0'));
                                  return true;
                                },
                                "default"}),
    [](const testing::TestParamInfo<BrokenPlace>& info) { return std::string(info.param.name); });

}  // namespace
