#include "platform/desktop/atomic_file.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A small tmpfs of its own, for a disk that fills up or turns read-only. Needs the right to mount (root here);
// without it the cases that need one are skipped.
class TinyDisk {
 public:
  explicit TinyDisk(const fs::path& at, const char* size) : at_(at) {
    fs::create_directories(at_);
    const std::string options = std::string("size=") + size + ",mode=0777";
    mounted_ = mount("tarvo-test", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;
  ~TinyDisk() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  bool MakeReadOnly() {
    return mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string error_;
};

class AtomicFileTest : public testing::Test {
 protected:
  fs::path Dir() const { return dir_.path().toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(AtomicFileTest, ReadsWholeFilesAndRefusesWhatIsNoFile) {
  const std::string tenMegabyteLine(10 * 1024 * 1024, 'x');
  WriteBytes(Dir() / "big.STR", tenMegabyteLine);
  WriteBytes(Dir() / "empty.STR", "");
  WriteBytes(Dir() / "nul.STR", std::string("a\0b\r\n\xfe", 6));
  fs::create_directory(Dir() / "folder.STR");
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
    const FileWriteResult written = WriteWholeFile(file.string(), bytes);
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
  fs::create_symlink("real/target.STR", Dir() / "relative.STR");
  fs::create_symlink(Dir() / "relative.STR", Dir() / "chain.STR");
  fs::create_symlink("real/not-yet.STR", Dir() / "dangling.STR");

  for (const char* link : {"relative.STR", "chain.STR"}) {
    SCOPED_TRACE(link);
    const std::string bytes = std::string("saved through ") + link;
    ASSERT_TRUE(WriteWholeFile((Dir() / link).string(), bytes).ok);
    EXPECT_TRUE(fs::is_symlink(Dir() / link));
    EXPECT_EQ(ReadBytes(Dir() / "real" / "target.STR"), bytes);
    EXPECT_EQ(fs::status(Dir() / "real" / "target.STR").permissions(), fs::perms(0600));
  }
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
    const FileWriteResult written = WriteWholeFile((folder / "list.STR").string(), bigger);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error, "");
    EXPECT_FALSE(fs::exists(folder));
  }
  {
    SCOPED_TRACE("target is a folder");
    fs::create_directory(Dir() / "folder.STR");
    const FileWriteResult written = WriteWholeFile((Dir() / "folder.STR").string(), bigger);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error, "");
    EXPECT_TRUE(fs::is_directory(Dir() / "folder.STR"));
  }
  {
    SCOPED_TRACE("name that is no UTF-8");
    const fs::path latin1 = Dir() / "B\xfcro.STR";
    WriteBytes(latin1, "old entry line");
    const FileWriteResult written = WriteWholeFile(latin1.string(), bigger);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find("Save as"), std::string::npos) << written.error;
    EXPECT_EQ(ReadBytes(latin1), "old entry line");
    EXPECT_TRUE(ReadWholeFile(latin1.string()).ok) << "reading takes the name's bytes as they are";
  }
}

// Each failure leaves the old file as it was, names a reason and leaves no temporary file behind. A disk that fills up
// or turns read-only under the writer. These need a tmpfs of their own.
TEST_F(AtomicFileTest, FullOrReadOnlyDiskLeavesTheOldFile) {
  const std::string old = "AutoRun\r\nold entry line";
  const std::string bigger(512 * 1024, 'n');
  struct DiskCase {
    const char* name;
    bool (*spoil)(TinyDisk& disk, const fs::path& folder);
  };
  const DiskCase cases[] = {
      {"full disk", [](TinyDisk&, const fs::path&) { return true; }},
      {"read-only disk", [](TinyDisk& disk, const fs::path&) { return disk.MakeReadOnly(); }},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    TinyDisk disk(Dir() / "disk", "128k");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.Error();
    const fs::path folder = Dir() / "disk" / "lists";
    fs::create_directory(folder);
    WriteBytes(folder / "list.STR", old);
    ASSERT_TRUE(c.spoil(disk, folder));
    const FileWriteResult written = WriteWholeFile((folder / "list.STR").string(), bigger);
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error, "");
    EXPECT_EQ(ReadBytes(folder / "list.STR"), old);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"list.STR"});
  }
}

TEST_F(AtomicFileTest, ReadOnlyFolderLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder; the read-only disk case stands in";
  const fs::path folder = Dir() / "lists";
  fs::create_directory(folder);
  WriteBytes(folder / "list.STR", "old entry line");
  fs::permissions(folder, fs::perms(0555));
  const FileWriteResult written = WriteWholeFile((folder / "list.STR").string(), "new entry line");
  fs::permissions(folder, fs::perms(0755));
  EXPECT_FALSE(written.ok);
  EXPECT_NE(written.error.find("ermission"), std::string::npos) << written.error;
  EXPECT_EQ(ReadBytes(folder / "list.STR"), "old entry line");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"list.STR"});
}

}  // namespace
