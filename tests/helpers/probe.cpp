// A program for tests to start: it appends one line about itself to the log named by TARVO_PROBE_LOG (default
// $TMPDIR/tarvo-probe.log) and, when TARVO_PROBE_SLEEP gives a number of seconds, stays alive that long.
//
// The line is tab-separated "key=value" fields: pid, ms (the system's monotonic clock in milliseconds when it
// started), cwd, stdin (where fd 0 points), startup (DESKTOP_STARTUP_ID when set), qpa (QT_QPA_PLATFORM when
// set), then one arg field per argument after argv[0]. In values a backslash is written "\\", a tab "\t" and
// a line break "\n", so every field reads back exactly.
#include <fcntl.h>
#include <limits.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Field(const char* key, const std::string& value) { return std::string("\t") + key + "=" + Escaped(value); }

std::string LinkTarget(const char* link) {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(link, buffer, sizeof buffer);
  return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

std::string LogPath() {
  if (const char* log = std::getenv("TARVO_PROBE_LOG"); log && *log) return log;
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvo-probe.log";
}

}  // namespace

int main(int argc, char** argv) {
  char cwd[PATH_MAX];
  std::string line = "pid=" + std::to_string(getpid());
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  line += Field("ms", std::to_string(static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000));
  line += Field("cwd", getcwd(cwd, sizeof cwd) ? cwd : "");
  line += Field("stdin", LinkTarget("/proc/self/fd/0"));
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) line += Field("startup", id);
  if (const char* platform = std::getenv("QT_QPA_PLATFORM")) line += Field("qpa", platform);
  for (int i = 1; i < argc; ++i) line += Field("arg", argv[i]);
  line += '\n';

  // One write of the whole line, so lines of probes running side by side never interleave.
  const int fd = open(LogPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);

  if (const char* wait = std::getenv("TARVO_PROBE_SLEEP")) {
    timespec left{std::atol(wait), 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
  }
  return written ? 0 : 1;
}
