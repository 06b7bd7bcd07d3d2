/*
 * Checks how a start file is judged, from plain values up to real files. The first tests need no
 * files: they feed DecideTrust with hand-made facts, send record text through ParseTrustRecord and
 * FormatTrustRecord, and compare ContentHash with known digests. The fixture tests then go through
 * ReadJudgedStartFile, TrustStartFile, RecordTrust and ForgetTrust, with a start file and a record
 * in a temporary folder. Both levels rest on the same idea: a record maps a path to the hash of
 * its bytes, and a judgement compares the two.
 */
#include "platform/desktop/start_file_trust.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These numbers stand in for user ids and group ids alike. 0 is root on Unix, while the other two
// matter here only as ids that are not root.
constexpr std::uint32_t kRoot = 0;
constexpr std::uint32_t kUser = 1000;
constexpr std::uint32_t kStaff = 50;

// The mode holds the file type bits together with the permissions, as st_mode does, so a folder
// and a file are built the same way.
OwnerAndMode Entry(std::uint32_t uid, std::uint32_t gid, std::uint32_t mode) { return {uid, gid, mode}; }
const OwnerAndMode kSystemFolder = Entry(kRoot, kRoot, S_IFDIR | 0755);
const OwnerAndMode kRootFile = Entry(kRoot, kRoot, S_IFREG | 0644);
const OwnerAndMode kUserFile = Entry(kUser, kUser, S_IFREG | 0644);

// The depth counts the folders from the file's own up to and including /. For
// /usr/share/tarvo/examples/a.STR that is examples, tarvo, share, usr and /, so 5.
std::vector<OwnerAndMode> SystemFolders(std::size_t depth) { return std::vector<OwnerAndMode>(depth, kSystemFolder); }

// The same bytes that File() writes by default, so this is also the hash of an untouched test
// file.
const std::string kHash = ContentHash("AutoRun\r\n");
const std::string kOtherHash = ContentHash("AutoRun\r\nanother entry\r\n");

// The rule as one table: what the record says of a path and hash, and where a file lies that nobody recorded.
TEST(StartFileTrustDecisionTest, TrustsTheRecordedBytesAtTheirPathAndFilesInstalledWithTheSystem) {
  struct Case {
    const char* name;
    std::string path;
    std::string hash;
    OwnerAndMode file;
    // The file's own folder comes first and / last; the rows with one odd folder depend on this
    // order to put it at the right level.
    std::vector<OwnerAndMode> folders;
    bool noExec;
    TrustRecord record;
    StartFileTrust expected;
  };
  const std::string home = "/home/user/lists/work.STR";
  // From the inside out: lists and user belong to the user, /home and / to root.
  const std::vector<OwnerAndMode> homeFolders = {Entry(kUser, kUser, S_IFDIR | 0755),
                                                 Entry(kUser, kUser, S_IFDIR | 0755), kSystemFolder, kSystemFolder};
  // The first member is the problem, empty for a usable record, and the second maps each path to
  // its hash.
  const TrustRecord recorded{{}, {{home, kHash}}};
  const TrustRecord garbage{"It is not a trust record of tarvo (line 2 cannot be read).", {}};
  // The /usr rows that expect NotRecorded each spoil one condition of the installed rows: a
  // folder's owner or mode, the file's owner or mode, or the mount. The sticky bit in 01777 does
  // not make up for write access by everyone. The /run/media, /mnt and /root rows have root-only
  // owners and modes and no noexec, so there the location alone decides, and /usrlocal shows that
  // a bare text prefix is not enough.
  const Case cases[] = {
      {"recorded", home, kHash, kUserFile, homeFolders, false, recorded, StartFileTrust::Recorded},
      {"recorded, but executable and group-writable says nothing", home, kHash, Entry(kUser, kStaff, S_IFREG | 0775),
       homeFolders, false, recorded, StartFileTrust::Recorded},
      {"changed bytes", home, kOtherHash, kUserFile, homeFolders, false, recorded, StartFileTrust::Changed},
      {"moved", "/home/user/old/work.STR", kHash, kUserFile, homeFolders, false, recorded, StartFileTrust::NotRecorded},
      {"copied", "/home/user/lists/copy.STR", kHash, kUserFile, homeFolders, false, recorded,
       StartFileTrust::NotRecorded},
      {"unpacked, marked executable", "/home/user/lists/new.STR", kHash, Entry(kUser, kUser, S_IFREG | 0755),
       homeFolders, false, recorded, StartFileTrust::NotRecorded},
      {"nothing recorded", home, kHash, kUserFile, homeFolders, false, {}, StartFileTrust::NotRecorded},
      {"installed under /usr",
       "/usr/share/tarvo/examples/a.STR",
       kHash,
       kRootFile,
       SystemFolders(5),
       false,
       {},
       StartFileTrust::Installed},
      {"installed under /etc",
       "/etc/xdg/tarvo/a.STR",
       kHash,
       kRootFile,
       SystemFolders(4),
       false,
       {},
       StartFileTrust::Installed},
      {"installed, a record that cannot be used does not matter", "/etc/tarvo/a.STR", kHash, kRootFile,
       SystemFolders(3), false, garbage, StartFileTrust::Installed},
      {"/usr with a world-writable folder on the way",
       "/usr/share/drop/a.STR",
       kHash,
       kRootFile,
       {Entry(kRoot, kRoot, S_IFDIR | 01777), kSystemFolder, kSystemFolder, kSystemFolder},
       false,
       {},
       StartFileTrust::NotRecorded},
      {"/usr with a group-writable folder further up",
       "/usr/local/share/a.STR",
       kHash,
       kRootFile,
       {kSystemFolder, Entry(kRoot, kStaff, S_IFDIR | 02775), kSystemFolder, kSystemFolder},
       false,
       {},
       StartFileTrust::NotRecorded},
      {"/usr with a folder of a user on the way",
       "/usr/local/user/a.STR",
       kHash,
       kRootFile,
       {Entry(kUser, kUser, S_IFDIR | 0755), kSystemFolder, kSystemFolder, kSystemFolder},
       false,
       {},
       StartFileTrust::NotRecorded},
      {"/usr, the file group-writable",
       "/usr/share/a.STR",
       kHash,
       Entry(kRoot, kStaff, S_IFREG | 0664),
       SystemFolders(3),
       false,
       {},
       StartFileTrust::NotRecorded},
      {"/usr, the file a user's",
       "/usr/share/a.STR",
       kHash,
       kUserFile,
       SystemFolders(3),
       false,
       {},
       StartFileTrust::NotRecorded},
      {"/usr, mounted noexec",
       "/usr/share/a.STR",
       kHash,
       kRootFile,
       SystemFolders(3),
       true,
       {},
       StartFileTrust::NotRecorded},
      {"root-owned on a stick under /media",
       "/media/user/STICK/a.STR",
       kHash,
       kRootFile,
       SystemFolders(4),
       true,
       {},
       StartFileTrust::NotRecorded},
      {"root-owned under /run/media",
       "/run/media/user/STICK/a.STR",
       kHash,
       kRootFile,
       SystemFolders(5),
       false,
       {},
       StartFileTrust::NotRecorded},
      {"root-owned under /mnt",
       "/mnt/a.STR",
       kHash,
       kRootFile,
       SystemFolders(2),
       false,
       {},
       StartFileTrust::NotRecorded},
      {"root-owned in a home folder",
       "/root/a.STR",
       kHash,
       kRootFile,
       {Entry(kRoot, kRoot, S_IFDIR | 0700), kSystemFolder},
       false,
       {},
       StartFileTrust::NotRecorded},
      {"a name that only starts like /usr",
       "/usrlocal/a.STR",
       kHash,
       kRootFile,
       SystemFolders(2),
       false,
       {},
       StartFileTrust::NotRecorded},
      {"a record that cannot be used trusts nothing", home, kHash, kUserFile, homeFolders, false,
       TrustRecord{"It was written by a newer version of tarvo (record version 2).", {{home, kHash}}},
       StartFileTrust::RecordUnusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filling the facts by hand lets a case describe root-owned files and noexec mounts without
    // needing root or a real mount.
    TrustFacts facts;
    facts.path = c.path;
    facts.hash = c.hash;
    facts.file = c.file;
    facts.folders = c.folders;
    facts.noExec = c.noExec;
    // The order of the checks matters: an installed file stays Installed beside an unusable
    // record, whereas a recorded file gets RecordUnusable even though the last row's entry matches
    // its path and hash.
    EXPECT_EQ(DecideTrust(facts, c.record), c.expected);
  }
}

TEST(TrustRecordFormatTest, ReadsOnlyRecordsOfItsOwnVersionAndNothingElse) {
  // An entry is the hash as 64 lower-case hex digits, one space, the absolute path and a line
  // break.
  const std::string line = kHash + " /home/user/a.STR\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string problem;  // "" for a record that can be used
    // Stays 0 whenever there is a problem: one bad line voids the good entries before it too.
    std::size_t entries;
  };
  const Case cases[] = {
      {"a record", "tarvo trust record 1\n" + line + kOtherHash + " /home/user/b.STR\n", "", 2},
      {"no entries yet", "tarvo trust record 1\n", "", 0},
      {"empty", "", "It is not a trust record of tarvo (line 1 cannot be read).", 0},
      {"another file", "[Desktop Entry]\nName=x\n", "It is not a trust record of tarvo (line 1 cannot be read).", 0},
      {"binary junk",
       std::string("\x7f"
                   "ELF\0\1\2\n",
                   8),
       "It is not a trust record of tarvo (line 1 cannot be read).", 0},
      {"a newer version", "tarvo trust record 2\n" + line,
       "It was written by a newer version of tarvo (record version 2).", 0},
      {"a version that never was", "tarvo trust record 0\n",
       "It is not a trust record of tarvo (line 1 cannot be read).", 0},
      {"a bad line among good ones", "tarvo trust record 1\n" + line + "garbage\n",
       "It is not a trust record of tarvo (line 3 cannot be read).", 0},
      {"a hash in capitals", "tarvo trust record 1\nB" + line.substr(1),
       "It is not a trust record of tarvo (line 2 cannot be read).", 0},
      {"a relative path", "tarvo trust record 1\n" + kHash + " a.STR\n",
       "It is not a trust record of tarvo (line 2 cannot be read).", 0},
      {"an unknown escape", "tarvo trust record 1\n" + kHash + " /a\\t.STR\n",
       "It is not a trust record of tarvo (line 2 cannot be read).", 0},
      {"cut short", "tarvo trust record 1\n" + line.substr(0, 40),
       "It is not a trust record of tarvo (line 2 cannot be read).", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TrustRecord record = ParseTrustRecord(c.bytes);
    EXPECT_EQ(record.problem, c.problem);
    EXPECT_EQ(record.entries.size(), c.entries);
  }
  // Any byte of a name comes back: line breaks and backslashes are written escaped.
  const std::map<std::string, std::string> odd = {{"/home/u/two\nlines\\and \xe9.STR", kHash},
                                                  {"/a b/c.STR", kOtherHash}};
  // An unescaped line break would split the entry in two, and a bare backslash would be read as
  // the start of an escape. The lone \xe9 is not valid UTF-8, so names have to be handled as
  // bytes, and the second path shows that a space within a path does not end it.
  const TrustRecord back = ParseTrustRecord(FormatTrustRecord(odd));
  EXPECT_EQ(back.problem, "");
  EXPECT_EQ(back.entries, odd);
}

// Fixed digests pin the algorithm and the lower-case spelling. Records on disk hold these strings,
// so a change to either would leave existing entries without a match.
TEST(ContentHashTest, IsTheSha256OfTheBytes) {
  EXPECT_EQ(ContentHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(ContentHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// Real files in a private folder, judged as the launcher reads them, with a record of their own.
class StartFileTrustFileTest : public testing::Test {
 protected:
  // Made canonical because a judged path comes back with links resolved; if the temporary folder
  // were itself reached through a link, the path comparisons would fail.
  fs::path Dir() const { return fs::canonical(dir_.path().toStdString()); }
  // Neither the file nor its two folders exist when a test starts, so the first successful write
  // has to create them.
  fs::path Record() const { return Dir() / "data" / "tarvo" / "trusted-start-files"; }
  fs::path File(const std::string& name, const std::string& bytes = "AutoRun\r\n") {
    const fs::path path = Dir() / name;
    WriteBytes(path, bytes);
    return path;
  }
  // Passes the test's own record each time, which keeps the judgement independent of any record
  // the user running the test may have.
  JudgedStartFile Judge(const fs::path& path) { return ReadJudgedStartFile(path.string(), Record().string()); }
  // Drops ok and error, so use it only for files known to be readable; Judge shows why a read
  // failed.
  StartFileTrust TrustOf(const fs::path& path) { return Judge(path).judgement.trust; }
  // Deleted with its contents when the fixture is destroyed. As gtest builds a new fixture for
  // each test, no record carries over from one to the next.
  QTemporaryDir dir_;
};

// One file and one record go through the whole sequence, so each step relies on the state the
// previous one left.
TEST_F(StartFileTrustFileTest, TrustFollowsTheBytesAtTheirPath) {
  const fs::path file = File("list.STR");
  // A record that does not exist counts as an empty one: the answer is NotRecorded, not
  // RecordUnusable.
  const JudgedStartFile first = Judge(file);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.bytes, "AutoRun\r\n");
  EXPECT_EQ(first.judgement.path, file.string());
  EXPECT_EQ(first.judgement.hash, ContentHash("AutoRun\r\n"));
  EXPECT_EQ(first.judgement.trust, StartFileTrust::NotRecorded) << "no record yet";

  const TrustedFile trusted = TrustStartFile(file.string(), Record().string());
  ASSERT_TRUE(trusted.ok) << trusted.error;
  EXPECT_EQ(trusted.path, file.string());
  EXPECT_EQ(TrustOf(file), StartFileTrust::Recorded);
  // The record is the user's alone, in a folder that is the user's alone.
  struct stat info {};
  // The mask 07777 strips the file type from st_mode, leaving the permission and special bits for
  // an exact comparison.
  ASSERT_EQ(stat(Record().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_EQ(stat(Record().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // Reached through a link, it is the same file; a copy and a hard link are files of their own.
  fs::create_symlink(file, Dir() / "link.STR");
  EXPECT_EQ(TrustOf(Dir() / "link.STR"), StartFileTrust::Recorded);
  fs::copy_file(file, Dir() / "copy.STR");
  EXPECT_EQ(TrustOf(Dir() / "copy.STR"), StartFileTrust::NotRecorded);
  fs::create_hard_link(file, Dir() / "hard.STR");
  // The hard link shares the inode and the bytes, yet its path has no entry; unlike a symbolic
  // link, it has no target to resolve to.
  EXPECT_EQ(TrustOf(Dir() / "hard.STR"), StartFileTrust::NotRecorded);
  fs::remove(Dir() / "hard.STR");
  // The permissions say nothing.
  ASSERT_EQ(chmod(file.c_str(), 0777), 0);
  EXPECT_EQ(TrustOf(file), StartFileTrust::Recorded);

  // Another program changes a byte.
  WriteBytes(file, "AutoRun\r\nx\r\n");
  // The path still has an entry but with another hash, which is what separates Changed from
  // NotRecorded.
  EXPECT_EQ(TrustOf(file), StartFileTrust::Changed);
  // What the launcher writes and records is trusted again.
  ASSERT_TRUE(RecordTrust(file.string(), ContentHash("AutoRun\r\nx\r\n"), Record().string()).ok);
  // RecordTrust takes the hash from its caller, and the new entry replaces the old one for the
  // same path.
  EXPECT_EQ(TrustOf(file), StartFileTrust::Recorded);

  // Moved away and back under another name.
  fs::rename(file, Dir() / "moved.STR");
  EXPECT_EQ(TrustOf(Dir() / "moved.STR"), StartFileTrust::NotRecorded);
  fs::rename(Dir() / "moved.STR", file);
  // Judging leaves the record as it is, so the entry outlasts the time the file was away. Had the
  // record been written in between, the entry would have been dropped, as the next test shows.
  EXPECT_EQ(TrustOf(file), StartFileTrust::Recorded);

  ASSERT_TRUE(ForgetTrust(file.string(), Record().string()).ok);
  EXPECT_EQ(TrustOf(file), StartFileTrust::NotRecorded);
  EXPECT_TRUE(ForgetTrust(file.string(), Record().string()).ok) << "nothing to forget is no error";
}

TEST_F(StartFileTrustFileTest, WritingTheRecordDropsFilesThatAreGone) {
  const fs::path kept = File("kept.STR");
  const fs::path gone = File("gone.STR");
  ASSERT_TRUE(TrustStartFile(gone.string(), Record().string()).ok);
  fs::remove(gone);
  ASSERT_TRUE(TrustStartFile(kept.string(), Record().string()).ok);
  // Comparing the whole map, not just looking up the kept file, is what reveals a leftover entry
  // for the removed one.
  EXPECT_EQ(ReadTrustRecord(Record().string()).entries,
            (std::map<std::string, std::string>{{kept.string(), ContentHash("AutoRun\r\n")}}));
}

// Launchers that trust files at the same moment keep every one of them: each change of the record is made whole
// under a lock.
TEST_F(StartFileTrustFileTest, FilesTrustedAtTheSameMomentAreAllKept) {
  // Without the lock, two threads could read the same old record and the later write would lose
  // the earlier entry, leaving fewer than 16. The threads share one process, so a lock held by the
  // process as a whole, such as a POSIX fcntl record lock, would not keep them apart.
  constexpr int kFiles = 16;
  std::vector<fs::path> files;
  for (int i = 0; i < kFiles; ++i) files.push_back(File("list-" + std::to_string(i) + ".STR"));
  std::vector<std::thread> trusting;
  std::atomic<int> failed{0};
  for (const fs::path& file : files) {
    // The path is copied into each thread, while the record and the counter are shared, which is
    // why the counter is atomic.
    trusting.emplace_back([&, file] {
      if (!TrustStartFile(file.string(), Record().string()).ok) ++failed;
    });
  }
  // All threads must have ended before the counter and the record are read, or the totals would
  // not be final.
  for (std::thread& thread : trusting) thread.join();
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(ReadTrustRecord(Record().string()).entries.size(), static_cast<std::size_t>(kFiles));
}

TEST_F(StartFileTrustFileTest, FilesThatCannotBeReadAreNotTrustedAndSayWhy) {
  EXPECT_EQ(TrustStartFile((Dir() / "missing.STR").string(), Record().string()).error, "The file does not exist.");
  EXPECT_EQ(Judge(Dir() / "missing.STR").error, "The file does not exist.");
  EXPECT_EQ(TrustStartFile(Dir().string(), Record().string()).error, "It is a folder, not a file.");
  EXPECT_FALSE(fs::exists(Record())) << "nothing recorded";
  // /dev/null exists and can be opened, but it is a character device, so the file type has to be
  // checked as well.
  EXPECT_EQ(Judge("/dev/null").error, "It is not a regular file.");
}

// A bad record in each way: nothing is trusted by it, even a file it names with the right bytes, the question is
// asked, and it is not written over (so a newer version's record keeps what it holds).
TEST_F(StartFileTrustFileTest, ABadRecordTrustsNothingAndIsNotWrittenOver) {
  const fs::path file = File("list.STR");
  // A correct entry for the file: in a usable record it would give Recorded, so RecordUnusable
  // below can only come from the defect each case adds. It is written without escaping, which
  // holds as long as the temporary path has no backslash or line break.
  const std::string entry = ContentHash("AutoRun\r\n") + " " + file.string() + "\n";
  struct Case {
    const char* name;
    // Puts the bad record in place; it runs after the record's folder has been removed, so it
    // starts from nothing.
    std::function<void()> make;
    std::string problem;
  };
  const Case cases[] = {
      {"garbage", [&] { WriteBytes(Record(), "tarvo trust record 1\n" + entry + "\x01\x02 garbage\n"); },
       "It is not a trust record of tarvo (line 3 cannot be read)."},
      {"a newer version", [&] { WriteBytes(Record(), "tarvo trust record 7\n" + entry); },
       "It was written by a newer version of tarvo (record version 7)."},
      {"huge",
       [&] {
         WriteBytes(Record(), "tarvo trust record 1\n" + entry);
         // One byte over the limit. The file still begins with a valid header and entry, so it is
         // the size that rules it out.
         fs::resize_file(Record(), kMaxTrustRecordBytes + 1);
       },
       "It is too large (more than 16 MB)."},
      {"a folder", [&] { fs::create_directories(Record()); }, "It is a folder, not a file."},
      {"unreadable",
       [&] {
         if (geteuid() == 0) {
           // Root reads any file; a link that leads to itself cannot be read by anyone.
           fs::create_directories(Record().parent_path());
           // The link's target is its own bare name, looked up in the same folder, so following it
           // leads back to itself.
           fs::create_symlink(Record().filename(), Record());
         } else {
           WriteBytes(Record(), "tarvo trust record 1\n" + entry);
           // Mode 0 shuts out the owner as well, though not root, hence the other branch.
           chmod(Record().c_str(), 0);
         }
       },
       geteuid() == 0 ? "Too many levels of symbolic links." : "Permission denied."},
      {"others can change it",
       [&] {
         WriteBytes(Record(), "tarvo trust record 1\n" + entry);
         // Set explicitly because the umask would normally remove the write bits when a file is
         // created. The content is valid, so the mode is the only defect.
         chmod(Record().c_str(), 0666);
       },
       "Other users can change it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, be it a file, a folder or a link, so that no case
    // inherits another's record.
    fs::remove_all(Record().parent_path());
    c.make();
    // Taken before anything else touches the record and compared after the trust, record and
    // forget calls, so a write by one of them shows up.
    const std::optional<std::string> before = ReadBytes(Record());
    const JudgedStartFile judged = Judge(file);
    // ok speaks of the start file alone; trouble with the record is reported inside the judgement.
    ASSERT_TRUE(judged.ok);
    EXPECT_EQ(judged.judgement.trust, StartFileTrust::RecordUnusable);
    EXPECT_EQ(judged.judgement.recordPath, Record().string());
    EXPECT_EQ(judged.judgement.recordProblem, c.problem);

    const TrustedFile trusted = TrustStartFile(file.string(), Record().string());
    EXPECT_FALSE(trusted.ok);
    EXPECT_EQ(trusted.error, "The trust record " + Record().string() + " cannot be used: " + c.problem);
    EXPECT_FALSE(RecordTrust(file.string(), judged.judgement.hash, Record().string()).ok);
    EXPECT_TRUE(ForgetTrust(file.string(), Record().string()).ok) << "it trusts nothing to forget";
    EXPECT_EQ(ReadBytes(Record()), before) << "written over";
    // Undoes the 0 and 0666 modes before the next case. On the link to itself the call fails, and
    // that result is ignored.
    chmod(Record().c_str(), 0600);
  }
}

// A file the system installed, where the test machine has one that qualifies.
TEST_F(StartFileTrustFileTest, AFileOfTheSystemIsInstalled) {
  // The first candidate that qualifies decides the test; the others are there for machines that
  // lack it or have it with other permissions.
  for (const char* path : {"/etc/hostname", "/etc/passwd", "/usr/share/common-licenses/GPL-3"}) {
    struct stat info {};
    if (stat(path, &info) != 0 || info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH))) continue;
    bool rootOnly = true;
    // Climbs from the file's folder to / and stops early at a folder that is not root's or that
    // group or others can write to. The break is needed because the parent of / is / itself.
    for (fs::path folder = fs::path(path).parent_path(); rootOnly; folder = folder.parent_path()) {
      rootOnly = stat(folder.c_str(), &info) == 0 && info.st_uid == 0 && !(info.st_mode & (S_IWGRP | S_IWOTH));
      if (folder == "/") break;
    }
    if (!rootOnly) continue;
    EXPECT_EQ(TrustOf(path), StartFileTrust::Installed) << path;
    return;
  }
  // Reached when no candidate qualified; skipping keeps the run from counting as a pass when
  // nothing was checked.
  GTEST_SKIP() << "no file of the system here that only root can change";
}

}  // namespace
