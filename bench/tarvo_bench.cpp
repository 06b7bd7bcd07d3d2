// tarvo_bench: prints the launcher's figures for this machine in one table, with the goals beside them.
//
//   tarvo_bench [--reps N] [--quick] [--part programs|lists]
//                                          the whole run, or one half of it (bench/run.sh builds it in Release and
//                                          starts this)
//   tarvo_bench --list-scale ENTRIES ...   one list size in-process (the whole run starts itself this way)
//
// Every program runs in a private desktop sandbox (HOME and the XDG folders in a temporary folder), which one
// first run of the launcher warms: that run registers the .STR type with the desktop (update-mime-database), so
// registration is never in the figures. Times are medians, from exec to exit for the programs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/list_scale.h"
#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Processes ------------------------------------------------------------------------------------------------------

using Environment = std::vector<std::string>;

// This process's environment with `changes` applied ("NAME=value" sets, "NAME" alone removes).
Environment WithChanges(const std::vector<std::string>& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const std::string& change : changes) {
    const std::size_t eq = change.find('=');
    if (eq == std::string::npos) {
      vars.erase(change);
    } else {
      vars[change.substr(0, eq)] = change.substr(eq + 1);
    }
  }
  Environment env;
  for (const auto& [name, value] : vars) env.push_back(name + "=" + value);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

struct Spawned {
  pid_t pid = -1;
  int output = -1;  // read end of the child's stdout, when captured
};

// Starts `argv` with stdin on /dev/null, stderr appended to `log`, stdout captured or on /dev/null, and fd 3 the
// given descriptor when there is one.
Spawned Spawn(std::vector<std::string> argv, Environment env, const std::string& log, bool captureOutput,
              int fd3 = -1) {
  Spawned result;
  int pipeFds[2] = {-1, -1};
  if (captureOutput && pipe(pipeFds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (captureOutput) {
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  posix_spawn_file_actions_addclosefrom_np(&actions, fd3 >= 0 ? 4 : 3);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  if (posix_spawn(&result.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) result.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (captureOutput) {
    close(pipeFds[1]);
    result.output = pipeFds[0];
  }
  return result;
}

struct RunResult {
  bool ok = false;
  double ms = 0;
  double peakMb = 0;  // the child's peak resident set
};

// The pids of our children still there (running or not yet reaped).
std::vector<pid_t> Children() {
  std::ifstream in("/proc/self/task/" + std::to_string(getpid()) + "/children");
  std::vector<pid_t> pids;
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

// As the subreaper of everything we start, we inherit what a run leaves behind (the programs the launcher
// started, the window-state helpers); the next run starts only when all of it has ended, so that no run is
// measured beside the leftovers of another.
void Settle(pid_t keep) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    const std::vector<pid_t> left = Children();
    if (std::all_of(left.begin(), left.end(), [&](pid_t pid) { return pid == keep; })) return;
    if (Clock::now() > deadline) {
      std::fprintf(stderr, "tarvo_bench: %zu process(es) of a run still there after 30 s\n", left.size());
      return;
    }
    usleep(2000);
  }
}

pid_t gKeep = -1;  // the X server, which outlives the runs

RunResult RunToExit(const std::vector<std::string>& argv, const Environment& env, const std::string& log) {
  Settle(gKeep);
  RunResult result;
  const auto start = Clock::now();
  const Spawned child = Spawn(argv, env, log, false);
  if (child.pid < 0) return result;
  int status = 0;
  rusage usage{};
  if (wait4(child.pid, &status, 0, &usage) != child.pid) return result;
  const std::chrono::duration<double, std::milli> took = Clock::now() - start;
  result.ms = took.count();
  result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

// A private X server for the runs on a real display, when Xvfb is installed.
class XServer {
 public:
  bool Start(const std::string& log) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const Spawned server = Spawn({"/usr/bin/Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
                                 WithChanges({}), log, false, fds[1]);
    close(fds[1]);
    Pid = server.pid;
    gKeep = Pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Pid > 0 && Clock::now() < deadline && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 200) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      Stop();
      return false;
    }
    Display = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  void Stop() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
  }

  ~XServer() { Stop(); }

  std::string Display;

 private:
  pid_t Pid = -1;
};

// Files ----------------------------------------------------------------------------------------------------------

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An AutoRun Start File of `entries` entries, each /bin/true from `folder`.
std::string AutoRunFile(const std::string& dir, const std::string& name, int entries, const std::string& folder,
                        const char* showMode, bool checked) {
  LaunchEntry entry;
  entry.Command = "/bin/true";
  entry.Folder = folder;
  entry.ShowMode = showMode;
  entry.Flags = checked ? EntryChecked : 0;
  const std::vector<std::string> items(static_cast<std::size_t>(entries), JoinEntry(entry));
  const std::string path = dir + "/" + name;
  WriteFile(path, FormatStartFile(true, items));
  return path;
}

// The same entries started by a shell script in the background.
std::string ShellScript(const std::string& dir, int entries) {
  std::string script = "#!/bin/sh\n";
  for (int i = 0; i < entries; ++i) script += "/bin/true &\n";
  const std::string path = dir + "/start-" + std::to_string(entries) + ".sh";
  WriteFile(path, script);
  return path;
}

// The whole run -------------------------------------------------------------------------------------------------

struct Config {
  std::string name;
  std::vector<std::string> argv;
  int reps;
};

struct Figures {
  std::map<std::string, std::vector<double>> ms;
  std::map<std::string, std::vector<double>> mb;
  std::map<std::string, int> failures;
  double Ms(const std::string& name) const { return ms.count(name) ? Median(ms.at(name)) : NAN; }
  double Mb(const std::string& name) const { return mb.count(name) ? Median(mb.at(name)) : NAN; }
};

Figures RunPrograms(const std::vector<Config>& configs, const Environment& env, const std::string& log, int reps) {
  Figures figures;
  for (int r = 0; r < reps; ++r) {
    // Interleaved, so a slow moment of the machine spreads over all programs alike.
    for (const Config& c : configs) {
      if (r >= c.reps) continue;
      const RunResult run = RunToExit(c.argv, env, log);
      if (!run.ok) {
        ++figures.failures[c.name];
        continue;
      }
      figures.ms[c.name].push_back(run.ms);
      figures.mb[c.name].push_back(run.peakMb);
    }
  }
  return figures;
}

struct ListFigure {
  double ms = NAN;
  long draws = -1;
};
using ListFigures = std::map<std::string, std::map<int, ListFigure>>;

bool RunListScales(const std::string& self, const std::vector<std::pair<int, int>>& sizes, const Environment& env,
                   const std::string& work, const std::string& log, ListFigures& figures) {
  bool ok = true;
  for (const auto& [entries, reps] : sizes) {
    const std::string dir = work + "/list-" + std::to_string(entries);
    fs::create_directories(dir);
    const Spawned child = Spawn({self, "--list-scale", std::to_string(entries), "--reps", std::to_string(reps), "--work",
                                 dir, "--program", TARVO_PROGRAM_PATH},
                                env, log, true);
    if (child.pid < 0) return false;
    std::istringstream lines(ReadAll(child.output));
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "tarvo_bench: the list run of %d entries failed (see %s)\n", entries, log.c_str());
      ok = false;
    }
    std::string word, name;
    int n = 0;
    ListFigure f;
    while (lines >> word) {
      if (word != "op") continue;
      lines >> name >> n >> f.ms >> f.draws;
      figures[name][n] = f;
    }
    fs::remove_all(dir);
  }
  return ok;
}

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

const char* Mark(bool pass) { return pass ? "PASS" : "FAIL"; }

std::string Fixed(double v, int decimals = 1) {
  if (std::isnan(v)) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

struct Options {
  int reps = 15;
  bool quick = false;
  bool programs = true;
  bool lists = true;
  int listEntries = 0;
  std::string work;
  std::string program;
};

void PrintTable(const Options& options, const std::vector<std::string>& platforms, const std::map<std::string, Figures>& runs,
                const ListFigures& lists, int reps, bool& allPass) {
  const auto goal = [&](bool pass) {
    allPass = allPass && pass;
    return Mark(pass);
  };
  std::printf("Tarvo benchmark: %s, %ld cores, Release build; medians (programs: %d runs each)\n", CpuModel().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN), reps);
  std::printf("Private XDG sandbox, warmed by one first run (the .STR registration is not measured).\n\n");

  if (options.programs) {
  std::printf("AutoRun latency, exec to exit (ms)%*s", 16, "");
  for (const std::string& p : platforms) std::printf("%12s", p.c_str());
  std::printf("\n");
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"floor", "toolkit floor (Qt window, quits at 1st paint)"},
      {"sh-1", "shell script, 1 entry in the background"},
      {"sh-20", "shell script, 20 entries"},
      {"sh-200", "shell script, 200 entries"},
      {"tarvo-0", "tarvo, AutoRun file without entries"},
      {"tarvo-1", "tarvo, 1 entry (/bin/true)"},
      {"tarvo-20", "tarvo, 20 entries Normal"},
      {"tarvo-20-min", "tarvo, 20 entries Minimized"},
      {"tarvo-200", "tarvo, 200 entries"},
  };
  for (const auto& [key, label] : rows) {
    std::printf("  %-48s", label.c_str());
    for (const std::string& p : platforms) std::printf("%12s", Fixed(runs.at(p).Ms(key)).c_str());
    std::printf("\n");
  }
  for (const std::string& p : platforms) {
    const Figures& f = runs.at(p);
    const double ratio = f.Ms("tarvo-20") / f.Ms("floor");
    const double perEntry = (f.Ms("tarvo-200") - f.Ms("tarvo-20")) / 180.0;
    const double minimized = f.Ms("tarvo-20-min") - f.Ms("tarvo-20");
    std::printf("  [%s] 20 entries / floor: %.2fx (goal <= 1.30x) %s; per further entry: %.2f ms (goal <= 1 ms) %s;"
                " 20 Minimized - 20 Normal: %+.1f ms (goal <= 5 ms) %s\n",
                p.c_str(), ratio, goal(ratio <= 1.3), perEntry, goal(perEntry <= 1.0), minimized,
                goal(minimized <= 5.0));
    for (const auto& [name, count] : f.failures) {
      std::printf("  [%s] %s: %d run(s) did not end with status 0\n", p.c_str(), name.c_str(), count);
      allPass = false;
    }
  }

  }

  if (options.lists) {
  std::printf("\nList scale, in-process on the real dialog, offscreen (ms; WM_DRAWITEM per operation in brackets)\n");
  std::printf("  %-26s%18s%18s%18s%12s  %s\n", "", "1,000", "10,000", "100,000", "100k/10k", "goals");
  const std::vector<std::pair<std::string, std::string>> ops = {
      {"load", "load and show"}, {"checkall", "Check all"}, {"uncheckall", "Uncheck all"},
      {"edit", "one edit write-back"}, {"save", "Save"}, {"startall", "Start all bookkeeping"},
  };
  for (const auto& [key, label] : ops) {
    std::printf("  %-26s", label.c_str());
    const auto byCount = lists.count(key) ? lists.at(key) : std::map<int, ListFigure>{};
    const auto at = [&](int n) { return byCount.count(n) ? byCount.at(n) : ListFigure{}; };
    long mostDraws = 0;
    for (int n : {1000, 10000, 100000}) {
      const ListFigure f = at(n);
      const std::string cell = Fixed(f.ms, f.ms < 10 ? 3 : 1) + " [" + (f.draws < 0 ? "-" : std::to_string(f.draws)) + "]";
      std::printf("%18s", cell.c_str());
      mostDraws = std::max(mostDraws, f.draws);
    }
    const double t10k = at(10000).ms;
    const double t100k = at(100000).ms;
    // Below a tenth of a millisecond the ratio measures the clock, not the list.
    const double ratio = t100k / std::max(t10k, 0.1);
    std::printf("%11.1fx ", ratio);
    std::string goals = std::string("linear ") + goal(ratio <= 12.0);
    // One screen of rows at most per operation, whatever the list's length.
    goals += std::string(", draws ") + goal(mostDraws >= 0 && mostDraws <= 64);
    if (key == "checkall") {
      goals += std::string(", 10k < 200 ms ") + goal(t10k < 200) + ", 100k < 2 s " + goal(t100k < 2000);
    }
    if (key == "load" || key == "save") goals += std::string(", 100k < 300 ms ") + goal(t100k < 300);
    std::printf(" %s\n", goals.c_str());
  }

  }

  if (options.programs) {
  std::printf("\nPeak RSS (MB, VmHWM of the process)%*s", 15, "");
  for (const std::string& p : platforms) std::printf("%12s", p.c_str());
  std::printf("\n");
  const std::vector<std::pair<std::string, std::string>> memory = {
      {"floor", "toolkit floor"},
      {"tarvo-0", "tarvo idle (AutoRun file without entries)"},
      {"tarvo-100k", "tarvo with 100,000 entries"},
  };
  for (const auto& [key, label] : memory) {
    std::printf("  %-48s", label.c_str());
    for (const std::string& p : platforms) std::printf("%12s", Fixed(runs.at(p).Mb(key)).c_str());
    std::printf("\n");
  }
  for (const std::string& p : platforms) {
    const double ratio = runs.at(p).Mb("tarvo-0") / runs.at(p).Mb("floor");
    std::printf("  [%s] idle / floor: %.2fx (goal <= 1.20x) %s\n", p.c_str(), ratio, goal(ratio <= 1.2));
  }
  }
}


std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--reps" && hasValue) {
      o.reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--quick") {
      o.quick = true;
    } else if (a == "--part" && hasValue) {
      const std::string part = argv[++i];
      if (part != "programs" && part != "lists") return std::nullopt;
      o.programs = part == "programs";
      o.lists = part == "lists";
    } else if (a == "--list-scale" && hasValue) {
      o.listEntries = std::atoi(argv[++i]);
    } else if (a == "--work" && hasValue) {
      o.work = argv[++i];
    } else if (a == "--program" && hasValue) {
      o.program = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return o;
}

int WholeRun(const Options& options, const std::string& self) {
  char pattern[] = "/tmp/tarvo-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("tarvo_bench: mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  for (const char* sub : {"home", "config", "data", "cache", "system", "runtime", "work"}) fs::create_directories(root + "/" + sub);
  chmod((root + "/runtime").c_str(), 0700);
  const std::string work = root + "/work";
  const std::string log = root + "/bench.log";
  const std::vector<std::string> sandbox = {
      "HOME=" + root + "/home",          "XDG_CONFIG_HOME=" + root + "/config", "XDG_DATA_HOME=" + root + "/data",
      "XDG_CACHE_HOME=" + root + "/cache", "XDG_DATA_DIRS=" + root + "/system:/usr/share",
      "XDG_RUNTIME_DIR=" + root + "/runtime", "WAYLAND_DISPLAY", "DESKTOP_STARTUP_ID",
  };

  const int reps = options.quick ? 3 : options.reps;
  const std::string program = TARVO_PROGRAM_PATH;
  std::vector<Config> configs = {
      {"floor", {TOOLKIT_FLOOR_PATH}, reps},
      {"tarvo-0", {program, AutoRunFile(work, "empty.str", 0, work, "0", true)}, reps},
      {"tarvo-1", {program, AutoRunFile(work, "one.str", 1, work, "0", true)}, reps},
      {"tarvo-20", {program, AutoRunFile(work, "twenty.str", 20, work, "0", true)}, reps},
      {"tarvo-20-min", {program, AutoRunFile(work, "twenty-min.str", 20, work, "1", true)}, reps},
      {"tarvo-200", {program, AutoRunFile(work, "two-hundred.str", 200, work, "0", true)}, reps},
      // Unchecked, so that "Start all" runs through the list and starts nothing.
      {"tarvo-100k", {program, AutoRunFile(work, "hundred-thousand.str", 100000, work, "0", false)}, 3},
      {"sh-1", {"/bin/sh", ShellScript(work, 1)}, reps},
      {"sh-20", {"/bin/sh", ShellScript(work, 20)}, reps},
      {"sh-200", {"/bin/sh", ShellScript(work, 200)}, reps},
  };

  std::vector<std::string> platforms = {"offscreen"};
  std::map<std::string, Figures> runs;
  XServer x;
  const bool haveX = options.programs && x.Start(log);
  if (haveX) platforms.push_back("Xvfb");

  bool ok = true;
  for (const std::string& platform : platforms) {
    if (!options.programs) break;
    std::vector<std::string> changes = sandbox;
    if (platform == "offscreen") {
      changes.insert(changes.end(), {"QT_QPA_PLATFORM=offscreen", "DISPLAY"});
    } else {
      changes.insert(changes.end(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display});
    }
    const Environment env = WithChanges(changes);
    // The first run registers the file type and fills the caches; it is not counted.
    const RunResult warm = RunToExit(configs[1].argv, env, log);
    RunToExit(configs[0].argv, env, log);
    if (!warm.ok) {
      std::fprintf(stderr, "tarvo_bench: the launcher did not run on %s (see %s)\n", platform.c_str(), log.c_str());
      ok = false;
    }
    std::fprintf(stderr, "tarvo_bench: programs on %s ...\n", platform.c_str());
    runs[platform] = RunPrograms(configs, env, log, reps);
  }
  x.Stop();

  ListFigures lists;
  const std::vector<std::pair<int, int>> sizes =
      options.quick ? std::vector<std::pair<int, int>>{{1000, 3}, {10000, 3}, {100000, 1}}
                    : std::vector<std::pair<int, int>>{{1000, 9}, {10000, 7}, {100000, 5}};
  std::vector<std::string> listChanges = sandbox;
  listChanges.insert(listChanges.end(), {"QT_QPA_PLATFORM=offscreen", "DISPLAY"});
  if (options.lists) {
    std::fprintf(stderr, "tarvo_bench: list operations ...\n");
    ok = RunListScales(self, sizes, WithChanges(listChanges), work, log, lists) && ok;
  }

  bool allPass = true;
  PrintTable(options, platforms, runs, lists, reps, allPass);
  if (!haveX) std::printf("\n(Xvfb is not installed: no figures on a real X server.)\n");

  std::ifstream logFile(log);
  const std::string logText((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  if (!ok && !logText.empty()) std::fprintf(stderr, "--- log of the runs ---\n%s\n", logText.c_str());
  fs::remove_all(root);
  if (!ok) return 1;
  return allPass ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: %s [--reps N] [--quick]\n", argv[0]);
    return 64;
  }
  if (options->listEntries > 0) {
    return RunListScale(options->listEntries, options->reps, options->work, options->program);
  }
  std::error_code error;
  const std::string self = fs::read_symlink("/proc/self/exe", error).string();
  return WholeRun(*options, self.empty() ? argv[0] : self);
}
