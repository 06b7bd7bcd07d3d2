/*
 * Checks how a start file is judged from its owner, its permissions and the folders above it. The
 * owner's execute bit is the mark, but it counts only after ownership and write access have been
 * found in order. The first test feeds invented owners and modes to DecideTrust, which needs no
 * files and no special user. The fixture tests then set real modes on temporary files and go
 * through CheckStartFileTrust and SetTrustMark, including links and files given to another user.
 */
#include "platform/desktop/start_file_trust.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kUser = 1000;
// Equal to the user's id, as with a private group that has the user as its only member. Write
// access for this group is therefore not access for others.
constexpr std::uint32_t kUserGroup = 1000;
constexpr std::uint32_t kOther = 1001;
// A group shared with other users, so write access for it counts against a file or folder.
constexpr std::uint32_t kStaff = 50;

// The mode carries the file type bits as well, in the form stat reports them.
OwnerAndMode Entry(std::uint32_t uid, std::uint32_t gid, std::uint32_t mode) { return {uid, gid, mode}; }

// A home folder of the user's under a system that root keeps: /home/user/<folder>.
std::vector<OwnerAndMode> HomeFolders(OwnerAndMode folder) {
  // Ordered from the inside out: the folder holding the file, then /home/user, /home and the root
  // folder.
  return {folder, Entry(kUser, kUserGroup, S_IFDIR | 0755), Entry(kRoot, kRoot, S_IFDIR | 0755),
          Entry(kRoot, kRoot, S_IFDIR | 0755)};
}

struct DecisionCase {
  const char* name;
  std::uint32_t user;
  OwnerAndMode file;
  // Innermost folder first. One bad entry at any height is enough, since whoever can write there
  // can swap everything below it.
  std::vector<OwnerAndMode> folders;
  StartFileTrust expected;
};

TEST(StartFileTrustDecisionTest, TrustsTheMarkOnlyWhereNobodyElseCanChangeTheFile) {
  const OwnerAndMode ownFolder = Entry(kUser, kUserGroup, S_IFDIR | 0755);
  // Only root can write at any level, which is what lets an unmarked root file count as Installed.
  const std::vector<OwnerAndMode> systemFolders = {
      Entry(kRoot, kRoot, S_IFDIR | 0755), Entry(kRoot, kRoot, S_IFDIR | 0755), Entry(kRoot, kRoot, S_IFDIR | 0755)};
  // In mode 0744 the owner's digit 7 includes execute, so the file is Marked; 0654 has execute
  // only in the group's digit and stays Unmarked. Mode 0764 adds group write, which is accepted
  // for kUserGroup but gives OthersCanWrite for kStaff. A sticky folder, 01777, lets anyone add
  // files but not replace those of others, so the user's marked file there still counts. Root's
  // file in the same folder is not Installed, because the folder is open to everyone. When root is
  // the user, its own files need the mark like anyone's.
  const DecisionCase cases[] = {
      {"saved with AutoRun", kUser, Entry(kUser, kUserGroup, S_IFREG | 0744), HomeFolders(ownFolder),
       StartFileTrust::Marked},
      {"copied in without the mark", kUser, Entry(kUser, kUserGroup, S_IFREG | 0644), HomeFolders(ownFolder),
       StartFileTrust::Unmarked},
      {"marked for the group only", kUser, Entry(kUser, kUserGroup, S_IFREG | 0654), HomeFolders(ownFolder),
       StartFileTrust::Unmarked},
      {"the user's private group may write", kUser, Entry(kUser, kUserGroup, S_IFREG | 0764),
       HomeFolders(Entry(kUser, kUserGroup, S_IFDIR | 0775)), StartFileTrust::Marked},
      {"a shared group may write the file", kUser, Entry(kUser, kStaff, S_IFREG | 0764), HomeFolders(ownFolder),
       StartFileTrust::OthersCanWrite},
      {"anyone may write the file", kUser, Entry(kUser, kUserGroup, S_IFREG | 0746), HomeFolders(ownFolder),
       StartFileTrust::OthersCanWrite},
      {"owned by another user", kUser, Entry(kOther, kOther, S_IFREG | 0755), HomeFolders(ownFolder),
       StartFileTrust::OtherOwner},
      {"in a world-writable folder", kUser, Entry(kUser, kUserGroup, S_IFREG | 0744),
       HomeFolders(Entry(kUser, kUserGroup, S_IFDIR | 0777)), StartFileTrust::OthersCanWrite},
      {"in a folder a shared group may write", kUser, Entry(kUser, kUserGroup, S_IFREG | 0744),
       HomeFolders(Entry(kUser, kStaff, S_IFDIR | 0775)), StartFileTrust::OthersCanWrite},
      {"in a sticky shared folder like /tmp",
       kUser,
       Entry(kUser, kUserGroup, S_IFREG | 0744),
       {Entry(kRoot, kRoot, S_IFDIR | 01777), Entry(kRoot, kRoot, S_IFDIR | 0755)},
       StartFileTrust::Marked},
      {"in a folder of another user", kUser, Entry(kUser, kUserGroup, S_IFREG | 0744),
       HomeFolders(Entry(kOther, kOther, S_IFDIR | 0755)), StartFileTrust::OthersCanWrite},
      {"below a world-writable folder further up",
       kUser,
       Entry(kUser, kUserGroup, S_IFREG | 0744),
       {ownFolder, Entry(kUser, kUserGroup, S_IFDIR | 0777), Entry(kRoot, kRoot, S_IFDIR | 0755)},
       StartFileTrust::OthersCanWrite},
      {"installed read-only", kUser, Entry(kRoot, kRoot, S_IFREG | 0644), systemFolders, StartFileTrust::Installed},
      {"installed, but the file is group-writable", kUser, Entry(kRoot, kStaff, S_IFREG | 0664), systemFolders,
       StartFileTrust::OtherOwner},
      {"root's file in a folder a group may write",
       kUser,
       Entry(kRoot, kRoot, S_IFREG | 0644),
       {Entry(kRoot, kStaff, S_IFDIR | 0775), Entry(kRoot, kRoot, S_IFDIR | 0755)},
       StartFileTrust::OtherOwner},
      {"root's file in /tmp",
       kUser,
       Entry(kRoot, kRoot, S_IFREG | 0644),
       {Entry(kRoot, kRoot, S_IFDIR | 01777), Entry(kRoot, kRoot, S_IFDIR | 0755)},
       StartFileTrust::OtherOwner},
      {"root, its own file unmarked in its own folders", kRoot, Entry(kRoot, kRoot, S_IFREG | 0644), systemFolders,
       StartFileTrust::Unmarked},
      {"root, its own file marked", kRoot, Entry(kRoot, kRoot, S_IFREG | 0744), systemFolders, StartFileTrust::Marked},
      {"root, a user's file", kRoot, Entry(kUser, kUserGroup, S_IFREG | 0744), HomeFolders(ownFolder),
       StartFileTrust::OtherOwner},
  };
  for (const DecisionCase& c : cases) {
    // All rows share one test, so the trace is what names the failing row.
    SCOPED_TRACE(c.name);
    TrustFacts facts;
    facts.user = c.user;
    // Passed in as a fact, because ids alone do not show whether a group is private.
    facts.ownGroup = c.user == kUser ? kUserGroup : -1;
    facts.file = c.file;
    facts.folders = c.folders;
    EXPECT_EQ(DecideTrust(facts), c.expected);
  }
}

// The same rules read from real files in a private folder under the system's temporary folder.
class StartFileTrustFileTest : public testing::Test {
 protected:
  fs::path Dir() const { return dir_.path().toStdString(); }
  // Tests that name a subfolder do not create it themselves; they rely on it being there after
  // this call.
  fs::path File(const std::string& name, const std::string& folder = {}) {
    const fs::path path = (folder.empty() ? Dir() : Dir() / folder) / name;
    WriteBytes(path, "AutoRun\r\n");
    // Set explicitly so that the umask has no influence and each file starts unmarked.
    chmod(path.c_str(), 0644);
    return path;
  }
  // Drops the file type and keeps the permission bits with setuid, setgid and sticky. If stat
  // fails, the zeroed struct gives 0.
  static mode_t Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
  }
  QTemporaryDir dir_;
};

TEST_F(StartFileTrustFileTest, TheMarkFollowsSetTrustMarkAndKeepsTheOtherPermissions) {
  const fs::path file = File("own.STR");
  // Unlike the usual 0644, this gives others nothing, so a mark that also opened the file to them
  // would show. Adding the owner's 0100 to 0640 must give exactly 0740.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  EXPECT_EQ(CheckStartFileTrust(file.string()), StartFileTrust::Unmarked);
  ASSERT_TRUE(SetTrustMark(file.string(), true).ok);
  EXPECT_EQ(Mode(file), 0740u);
  EXPECT_EQ(CheckStartFileTrust(file.string()), StartFileTrust::Marked);
  // Marking a marked file succeeds and changes nothing, so the mark is set and not toggled.
  ASSERT_TRUE(SetTrustMark(file.string(), true).ok);
  EXPECT_EQ(Mode(file), 0740u);
  ASSERT_TRUE(SetTrustMark(file.string(), false).ok);
  EXPECT_EQ(Mode(file), 0640u);
  EXPECT_EQ(CheckStartFileTrust(file.string()), StartFileTrust::Unmarked);

  const TrustMarkResult missing = SetTrustMark((Dir() / "missing.STR").string(), true);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "No such file or directory.");
  EXPECT_EQ(CheckStartFileTrust((Dir() / "missing.STR").string()), StartFileTrust::Unknown);
  // Folders use the execute bit for searching, so one must not pass as a marked file.
  EXPECT_EQ(CheckStartFileTrust(Dir().string()), StartFileTrust::Unknown);
}

TEST_F(StartFileTrustFileTest, AMarkedFileWhereOthersCanWriteIsNotTrusted) {
  struct Case {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    StartFileTrust expected;
  };
  // The name also serves as the folder's name and as part of the link's, so it must be unique and
  // valid in a path.
  const Case cases[] = {
      {"own folder", 0700, 0744, StartFileTrust::Marked},
      {"world-writable folder", 0777, 0744, StartFileTrust::OthersCanWrite},
      {"world-writable sticky folder", 01777, 0744, StartFileTrust::Marked},
      {"world-writable file", 0700, 0746, StartFileTrust::OthersCanWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Dir() / c.name;
    const fs::path file = File("f.STR", c.name);
    // The folder's mode is set after the file is in it, and by chmod, since the umask would strip
    // bits from a mode given at creation.
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
    EXPECT_EQ(CheckStartFileTrust(file.string()), c.expected);
    // Reached through a link from a safe folder, the file's own place still decides.
    const fs::path link = Dir() / (std::string(c.name) + ".link.STR");
    // The link lies directly in Dir(), outside the folder under test. Judging the link's own
    // location would give the same answer for each row.
    fs::create_symlink(file, link);
    EXPECT_EQ(CheckStartFileTrust(link.string()), c.expected);
  }
}

TEST_F(StartFileTrustFileTest, FilesAndFoldersOfAnotherUserAreNotTrustedByTheMark) {
  // Only root can give a file away, so for other users this test is skipped.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user \"nobody\"";
  const fs::path theirs = File("theirs.STR");
  // Carries the owner's execute bit, so the refusal below comes from the owner and not from a
  // missing mark.
  ASSERT_EQ(chmod(theirs.c_str(), 0755), 0);
  ASSERT_EQ(chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  EXPECT_EQ(CheckStartFileTrust(theirs.string()), StartFileTrust::OtherOwner);

  const fs::path inTheirs = File("f.STR", "their folder");
  ASSERT_EQ(chmod(inTheirs.c_str(), 0744), 0);
  // Only the folder changes hands; the marked file in it still belongs to the running user. The
  // folder's owner could replace it, hence OthersCanWrite and not OtherOwner.
  ASSERT_EQ(chown((Dir() / "their folder").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  EXPECT_EQ(CheckStartFileTrust(inTheirs.string()), StartFileTrust::OthersCanWrite);
}

}  // namespace
