// A small file system of a test's own, for disks that fill up or turn read-only under the code.
//
// Mounting needs privileges a test run rarely has, so the test runs itself again inside a user and mount namespace
// of its own (`unshare -rm`), where it is root of its namespace and may mount a tmpfs that nobody else sees:
//
//   const PrivateMounts here = EnterPrivateMounts();
//   if (here.where == PrivateMounts::Unavailable) GTEST_SKIP() << here.why;
//   if (here.where == PrivateMounts::RanInChild) return;  // the run inside has passed or failed this test
//   TinyDisk disk(folder, "128k");
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

struct PrivateMounts {
  enum Where { Inside, RanInChild, Unavailable } where;
  std::string why;  // for Unavailable
};

inline constexpr char kPrivateMountsVariable[] = "TARVO_TEST_PRIVATE_MOUNTS";

// Inside: this process may mount. Otherwise runs the current test in a child process in namespaces of its own and
// fails this test when the child's run fails; Unavailable where user namespaces are not allowed.
inline PrivateMounts EnterPrivateMounts() {
  if (std::getenv(kPrivateMountsVariable)) return {PrivateMounts::Inside, {}};
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  const QString filter =
      QString::fromStdString(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kPrivateMountsVariable, "1");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
  child.start("unshare", {"--map-root-user", "--mount", self, filter});
  if (!child.waitForStarted()) return {PrivateMounts::Unavailable, "the unshare program cannot be started"};
  child.waitForFinished(100000);
  const std::string output = child.readAll().toStdString();
  if (output.find("unshare failed") != std::string::npos || output.find("unshare:") == 0) {
    return {PrivateMounts::Unavailable, "user and mount namespaces are not allowed here: " + output};
  }
  if (output.find("[  SKIPPED ]") != std::string::npos) {
    return {PrivateMounts::Unavailable, "skipped in its own namespaces:\n" + output};
  }
  EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
              output.find("[  PASSED  ] 1 test") != std::string::npos)
      << "the run in private namespaces failed:\n"
      << output;
  return {PrivateMounts::RanInChild, {}};
}

// A tmpfs of `size` ("128k") mounted at `at` while the object lives; needs the right to mount (see above).
class TinyDisk {
 public:
  TinyDisk(const std::filesystem::path& at, const char* size) : at_(at) {
    std::filesystem::create_directories(at_);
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
  // Bytes that files may still take.
  unsigned long long Free() const {
    struct statvfs info {};
    return statvfs(at_.c_str(), &info) == 0 ? static_cast<unsigned long long>(info.f_bavail) * info.f_frsize : 0;
  }
  // Takes all but `leave` bytes (rounded down to whole pages, the tmpfs's unit) with a file of its own. Returns the
  // bytes left.
  unsigned long long FillLeaving(unsigned long long leave) {
    std::FILE* filler = std::fopen((at_ / "filler").c_str(), "ab");
    if (!filler) return Free();
    const std::string page(4096, 'f');
    while (Free() > leave && std::fwrite(page.data(), 1, page.size(), filler) == page.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    return Free();
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string error_;
};
