#include "platform/desktop/atomic_file.h"
#include "support/file_bytes.h"
#include "support/tiny_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator gives entries in no fixed order. Hidden files are listed too,
// so a leftover temporary file shows up under whatever name it has.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class AtomicFileTest : public testing::Test {
 protected:
  fs::path Dir() const { return dir_.path().toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(AtomicFileTest, ReadsWholeFilesAndRefusesWhatIsNoFile) {
  const std::string tenMegabyteLine(10 * 1024 * 1024, 'x');
  WriteBytes(Dir() / "big.STR", tenMegabyteLine);
  WriteBytes(Dir() / "empty.STR", "");
  // The length is given because the bytes contain a NUL, at which a plain literal would end.
  WriteBytes(Dir() / "nul.STR", std::string("a\0b\r\n\xfe", 6));
  fs::create_directory(Dir() / "folder.STR");
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a reader
  // that did not refuse it would hang the test.
  ASSERT_EQ(mkfifo((Dir() / "pipe.STR").c_str(), 0600), 0);
  // Sparse: as large as it claims, without using the disk.
  fs::resize_file((WriteBytes(Dir() / "huge.STR", ""), Dir() / "huge.STR"), kMaxWholeFileBytes + 1);
  fs::create_symlink("big.STR", Dir() / "link.STR");

  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: an error naming `reason`
    const char* reason;
  };
  const Case cases[] = {
      {"big.STR", tenMegabyteLine, ""},
      {"link.STR", tenMegabyteLine, ""},
      {"empty.STR", std::string(), ""},
      {"nul.STR", std::string("a\0b\r\n\xfe", 6), ""},
      {"missing.STR", std::nullopt, "does not exist"},
      {"folder.STR", std::nullopt, "folder"},
      {"pipe.STR", std::nullopt, "not a regular file"},
      {"huge.STR", std::nullopt, "too large"},
      {"no-folder/x.STR", std::nullopt, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileReadResult read = ReadWholeFile((Dir() / c.name).string());
    EXPECT_EQ(read.ok, c.bytes.has_value()) << read.error;
    if (c.bytes) {
      // Compared as a bool, so that a mismatch does not print 10 MB.
      EXPECT_TRUE(read.bytes == *c.bytes);
      EXPECT_EQ(read.error, "");
    } else {
      EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
  }
}

TEST_F(AtomicFileTest, UnreadableFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
  WriteBytes(Dir() / "secret.STR", "hidden entry");
  fs::permissions(Dir() / "secret.STR", fs::perms::none);
  const FileReadResult read = ReadWholeFile((Dir() / "secret.STR").string());
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.error.find("Permission denied"), std::string::npos) << read.error;
}

TEST_F(AtomicFileTest, WritesNewAndReplacesOldKeepingPermissions) {
  const fs::path fresh = Dir() / "new.STR";
  ASSERT_TRUE(WriteWholeFile(fresh.string(), "AutoRun\r\n").ok);
  EXPECT_EQ(ReadBytes(fresh), "AutoRun\r\n");

  for (const fs::perms perms : {fs::perms(0640), fs::perms(0755), fs::perms(0604)}) {
    const fs::path file = Dir() / "old.STR";
    WriteBytes(file, "old bytes");
    fs::permissions(file, perms);
    const std::string bytes(3 * 64 * 1024 + 17, '\xfe');
    const Result written = WriteWholeFile(file.string(), bytes);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_TRUE(ReadBytes(file) == bytes);
    EXPECT_EQ(fs::status(file).permissions(), perms);
  }
  EXPECT_EQ(Names(Dir()), (std::vector<std::string>{"new.STR", "old.STR"}));
}

TEST_F(AtomicFileTest, SavesThroughSymbolicLinks) {
  fs::create_directories(Dir() / "real");
  WriteBytes(Dir() / "real" / "target.STR", "old");
  fs::permissions(Dir() / "real" / "target.STR", fs::perms(0600));
  // A relative target counts from the folder that holds the link, not from the working directory
  // of the process.
  fs::create_symlink("real/target.STR", Dir() / "relative.STR");
  // Two steps to the real file, an absolute link to a relative one, so following just one link is
  // not enough.
  fs::create_symlink(Dir() / "relative.STR", Dir() / "chain.STR");
  fs::create_symlink("real/not-yet.STR", Dir() / "dangling.STR");

  for (const char* link : {"relative.STR", "chain.STR"}) {
    SCOPED_TRACE(link);
    const std::string bytes = std::string("saved through ") + link;
    ASSERT_TRUE(WriteWholeFile((Dir() / link).string(), bytes).ok);
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave the target with its old bytes.
    EXPECT_TRUE(fs::is_symlink(Dir() / link));
    EXPECT_EQ(ReadBytes(Dir() / "real" / "target.STR"), bytes);
    EXPECT_EQ(fs::status(Dir() / "real" / "target.STR").permissions(), fs::perms(0600));
  }
  // The target does not exist yet; saving creates it where the link points and keeps the link.
  ASSERT_TRUE(WriteWholeFile((Dir() / "dangling.STR").string(), "created").ok);
  EXPECT_TRUE(fs::is_symlink(Dir() / "dangling.STR"));
  EXPECT_EQ(ReadBytes(Dir() / "real" / "not-yet.STR"), "created");
  EXPECT_EQ(fs::read_symlink(Dir() / "relative.STR"), "real/target.STR");
}

TEST_F(AtomicFileTest, FailedWritesChangeNothing) {
  const std::string bigger(512 * 1024, 'n');

  {
    SCOPED_TRACE("vanished folder");
    const fs::path folder = Dir() / "gone";
    fs::create_directory(folder);
    fs::remove(folder);
    const Result written = WriteWholeFile((folder / "list.STR").string(), bigger);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error, "");
    EXPECT_FALSE(fs::exists(folder));
  }
  {
    SCOPED_TRACE("target is a folder");
    fs::create_directory(Dir() / "folder.STR");
    const Result written = WriteWholeFile((Dir() / "folder.STR").string(), bigger);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error, "");
    EXPECT_TRUE(fs::is_directory(Dir() / "folder.STR"));
  }
}

// Paths are the file system's bytes: a name in Latin-1 is saved in place, under that very name.
TEST_F(AtomicFileTest, NameThatIsNoUtf8IsSavedInPlace) {
  const fs::path latin1 = Dir() / "liste-\xe9.STR";
  WriteBytes(latin1, "old entry line");
  fs::permissions(latin1, fs::perms(0640));
  const Result written = WriteWholeFile(latin1.string(), "new entry line");
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_EQ(ReadBytes(latin1), "new entry line");
  EXPECT_EQ(fs::status(latin1).permissions(), fs::perms(0640));
  EXPECT_EQ(Names(Dir()), std::vector<std::string>{"liste-\xe9.STR"});
}

// Each failure leaves the old file as it was, names the system's reason and leaves no temporary file behind: a disk
// that fills up or turns read-only under the writer, for a list that is written in one piece and for one whose last
// part is what no longer fits.
TEST_F(AtomicFileTest, FullOrReadOnlyDiskLeavesTheOldFile) {
  const PrivateMounts here = EnterPrivateMounts();
  if (here.where == PrivateMounts::Unavailable) GTEST_SKIP() << here.why;
  if (here.where == PrivateMounts::RanInChild) return;

  const std::string old = "AutoRun\r\nold entry line";
  struct DiskCase {
    const char* name;
    const char* size;
    std::size_t bytes;
    bool (*spoil)(TinyDisk& disk);
    const char* reason;
  };
  const DiskCase cases[] = {
      {"small list, full disk", "128k", 40, [](TinyDisk& disk) { return disk.FillLeaving(0) == 0; },
       "No space left on device."},
      {"70 KB list, 68 KB free", "256k", 70 * 1024,
       [](TinyDisk& disk) { return disk.FillLeaving(68 * 1024) == 68 * 1024; }, "No space left on device."},
      {"list larger than the disk", "128k", 512 * 1024, [](TinyDisk&) { return true; }, "No space left on device."},
      {"read-only disk", "128k", 40, [](TinyDisk& disk) { return disk.MakeReadOnly(); }, "Read-only file system."},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    TinyDisk disk(Dir() / "disk", c.size);
    ASSERT_TRUE(disk.Mounted()) << disk.Error();
    const fs::path folder = Dir() / "disk" / "lists";
    fs::create_directory(folder);
    WriteBytes(folder / "list.STR", old);
    ASSERT_TRUE(c.spoil(disk)) << disk.Free() << " bytes free";
    const Result written = WriteWholeFile((folder / "list.STR").string(), std::string(c.bytes, 'n'));
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.error, c.reason);
    const std::optional<std::string> after = ReadBytes(folder / "list.STR");
    EXPECT_TRUE(after == old) << (after ? after->size() : 0) << " bytes are left";
    EXPECT_EQ(Names(folder), std::vector<std::string>{"list.STR"});
  }
}

// Lowers the largest file this process may write while it lives, with the signal that would end the process
// ignored, so that write() fails with EFBIG at a chosen byte, for any user.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    // Only the soft limit is lowered. A process may raise that again up to the hard limit without
    // privileges, which the destructor depends on.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  // A copy would restore the limit and the handler a second time, perhaps while another limit is
  // in force.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit saved_{};
  void (*handler_)(int) = SIG_DFL;
};

// The write fails in the only piece of a small list, in the middle of a later piece, and right at a piece's start.
TEST_F(AtomicFileTest, WriteFailingPartWayLeavesTheOldFile) {
  const std::string old = "AutoRun\r\nold entry line";
  struct LimitCase {
    const char* name;
    std::size_t bytes;
    rlim_t limit;
  };
  const LimitCase cases[] = {
      {"small list", 40, 16},
      {"in a later piece", 200 * 1024, 130 * 1024},
      {"at a piece's start", 200 * 1024, 128 * 1024},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Dir() / "list.STR";
    WriteBytes(file, old);
    Result written;
    {
      const FileSizeLimit limit(c.limit);
      written = WriteWholeFile(file.string(), std::string(c.bytes, 'n'));
    }
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.error, "File too large.");
    const std::optional<std::string> after = ReadBytes(file);
    EXPECT_TRUE(after == old) << (after ? after->size() : 0) << " bytes are left";
    EXPECT_EQ(Names(Dir()), std::vector<std::string>{"list.STR"});
  }
}

TEST_F(AtomicFileTest, ReadOnlyFolderLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder; the read-only disk case stands in";
  const fs::path folder = Dir() / "lists";
  fs::create_directory(folder);
  WriteBytes(folder / "list.STR", "old entry line");
  fs::permissions(folder, fs::perms(0555));
  const Result written = WriteWholeFile((folder / "list.STR").string(), "new entry line");
  fs::permissions(folder, fs::perms(0755));
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find("ermission"), std::string::npos) << written.error;
  EXPECT_EQ(ReadBytes(folder / "list.STR"), "old entry line");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"list.STR"});
}

}  // namespace

namespace {

std::uintmax_t InodeOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
  return info.st_ino;
}

}  // namespace

// A file with two names is written where it is, so both names see the new bytes, whatever their size now; the
// copy of the old bytes beside it goes once the save is done. One left by a save that was cut short stops the next
// save, with its name, rather than be overwritten.
TEST_F(AtomicFileTest, HardLinkedFilesStayOneFile) {
  const fs::path file = Dir() / "list.STR";
  const fs::path other = Dir() / "other.STR";
  WriteBytes(file, std::string(200 * 1024, 'o'));
  fs::create_hard_link(file, other);
  const std::uintmax_t inode = InodeOf(file);
  for (const std::string& bytes : {std::string(300 * 1024, 'l'), std::string("short")}) {
    SCOPED_TRACE(bytes.size());
    const Result written = WriteWholeFile(file.string(), bytes);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_TRUE(ReadBytes(other) == bytes);
    EXPECT_EQ(InodeOf(file), inode);
    EXPECT_EQ(Names(Dir()), (std::vector<std::string>{"list.STR", "other.STR"}));
  }

  WriteBytes(Dir() / ".list.STR.tarvo-backup", "the old bytes of a save cut short");
  const Result refused = WriteWholeFile(file.string(), "new");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find((Dir() / ".list.STR.tarvo-backup").string()), std::string::npos) << refused.error;
  EXPECT_EQ(ReadBytes(file), "short");
  EXPECT_EQ(ReadBytes(Dir() / ".list.STR.tarvo-backup"), "the old bytes of a save cut short");
}

// A file without any write bit is not replaced, by root either; the reason is the one a normal user gets.
TEST_F(AtomicFileTest, ReadOnlyFileStaysForEveryone) {
  const fs::path file = Dir() / "list.STR";
  WriteBytes(file, "old");
  fs::permissions(file, fs::perms(0444));
  const Result written = WriteWholeFile(file.string(), "new");
  EXPECT_FALSE(written.ok);
  EXPECT_EQ(written.error, "Permission denied.");
  EXPECT_EQ(ReadBytes(file), "old");
  EXPECT_EQ(Names(Dir()), std::vector<std::string>{"list.STR"});
}

// Temporary files of ours that a killed save left go at the next save into their folder; one that a save in
// progress holds stays, and so does a file of the user's that only looks alike.
TEST_F(AtomicFileTest, LeftoversOfKilledSavesGoAtTheNextSave) {
  WriteBytes(Dir() / ".list.STR.tarvo-save-0badf00d", std::string(100 * 1024, 'p'));
  WriteBytes(Dir() / ".other.STR.tarvo-save-12345678", "partial");
  WriteBytes(Dir() / ".held.STR.tarvo-save-87654321", "being written");
  WriteBytes(Dir() / ".mine.tarvo-save-notours", "the user's");
  const int held = open((Dir() / ".held.STR.tarvo-save-87654321").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(WriteWholeFile((Dir() / "list.STR").string(), "new").ok);
  close(held);
  EXPECT_EQ(Names(Dir()),
            (std::vector<std::string>{".held.STR.tarvo-save-87654321", ".mine.tarvo-save-notours", "list.STR"}));
}

// Another user who may write the file saves it where it is: a new file would be that user's own, with the owner's
// access gone. Needs root, to be that other user for a moment.
TEST_F(AtomicFileTest, AnotherUsersFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  fs::permissions(Dir(), fs::perms(0777));
  const fs::path file = Dir() / "shared.STR";
  WriteBytes(file, "old");
  fs::permissions(file, fs::perms(0666));
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(WriteWholeFile(file.string(), "saved by nobody").ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(file), "saved by nobody");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  EXPECT_EQ(Names(Dir()), std::vector<std::string>{"shared.STR"});
}
