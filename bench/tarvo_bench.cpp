// tarvo_bench: the launcher's figures on this machine, printed as one table with the goals beside them.
//
//   tarvo_bench [--reps N] [--quick] [--part programs|lists]   the whole run, or one half of it
//   tarvo_bench --list-scale ENTRIES --reps N --work DIR --program PATH
//                                                               one list size, in-process (the run starts itself so)
//
// bench/run.sh builds this in Release and starts it. Every program runs in a private desktop sandbox (HOME and the
// XDG folders in a temporary folder) that one first run of the launcher warms: that run registers the .STR type
// with the desktop (update-mime-database), so registration is in no figure. Times are medians; for programs, from
// exec to exit, each run starting only when everything the previous one started has ended.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/list_scale.h"
#include "bench/processes.h"
#include "dialog/start_file_format.h"
#include "launch/launch_entry.h"
#include "platform/desktop/start_file_trust.h"

namespace {

namespace fs = std::filesystem;

// Plays two roles: the whole run builds a temporary sandbox, writes the input files, times the
// programs on each platform, starts its own executable again for each list size and prints the
// tables, while a positive --list-scale measures that one size in-process and returns. Samples
// travel by string key, so the keys in WholeRun must match those the table printers look up. A key
// without samples becomes NAN, which prints as a dash and counts as a miss wherever a goal depends
// on it. The global bigFileMb must be filled before PrintPrograms reads it.
double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // An even count takes the mean of the two middle values: 2, 4, 6, 10 gives (4 + 6) / 2 = 5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// With listEntries at 0 or below, main takes the whole run; above 0 it measures that one list, and
// only then are work and program used. Both halves are on until --part turns one off.
struct Options {
  int reps = 21;
  bool quick = false;
  bool programs = true;
  bool lists = true;
  int listEntries = 0;
  std::string work;
  std::string program;
};

// Returns nothing for an unknown option, and also for a known one whose value is missing, since
// that falls through to the last branch. When an option is repeated, the last one wins.
std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--reps" && hasValue) {
      // Text that is not a number reads as 0 and is raised to 1, so there is at least one round.
      o.reps = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--quick") {
      o.quick = true;
    } else if (a == "--part" && hasValue) {
      const std::string part = argv[++i];
      if (part != "programs" && part != "lists") return std::nullopt;
      // Both flags are set each time, so a second --part fully replaces the first.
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

// Files ----------------------------------------------------------------------------------------------------------

void WriteFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps the bytes exactly as given, and truncation replaces an older file at the
  // same path.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Records the file at `path` with `bytes` as trusted in the sandbox's trust record (its XDG_DATA_HOME, data/ beside
// `dir`), as "Always trust this file" and tarvo --trust do.
void RecordTrusted(const std::string& dir, const std::string& path, const std::string& bytes) {
  const std::string record = (fs::path(dir).parent_path() / "data" / "tarvo" / "trusted-start-files").string();
  if (const Result trusted = RecordTrust(path, ContentHash(bytes), record); !trusted.ok) {
    std::fprintf(stderr, "tarvo_bench: %s\n", trusted.error.c_str());
  }
}

// An AutoRun Start File of `entries` entries, each /bin/true from `folder`, recorded as trusted in the sandbox's
// trust record (its XDG_DATA_HOME, data/ beside `dir`) as the launcher's own save records one, so that it starts at
// once.
std::string AutoRunFile(const std::string& dir, const std::string& name, int entries, const std::string& folder,
                        const char* showMode, bool checked) {
  LaunchEntry entry;
  entry.Command = "/bin/true";
  entry.Folder = folder;
  entry.ShowMode = showMode;
  entry.Flags = checked ? EntryChecked : 0;
  const std::vector<std::string> items(static_cast<std::size_t>(entries), JoinEntry(entry));
  const std::string path = dir + "/" + name;
  const std::string bytes = FormatStartFile(true, items);
  WriteFile(path, bytes);
  RecordTrusted(dir, path, bytes);
  return path;
}

// The same entries started by a shell script in the background.
std::string ShellScript(const std::string& dir, int entries) {
  std::string script = "#!/bin/sh\n";
  // The & lets the shell go on without waiting, so the script can end while its programs still
  // run; they are waited for before the next measured run.
  for (int i = 0; i < entries; ++i) script += "/bin/true &\n";
  const std::string path = dir + "/start-" + std::to_string(entries) + ".sh";
  // No execute permission is needed, because the script is handed to /bin/sh as an argument.
  WriteFile(path, script);
  return path;
}

// Desktop entries of /bin/true, for dex.
std::vector<std::string> DesktopEntries(const std::string& dir, int entries) {
  std::vector<std::string> paths;
  for (int i = 0; i < entries; ++i) {
    const std::string path = dir + "/true-" + std::to_string(i) + ".desktop";
    WriteFile(path, "[Desktop Entry]\nType=Application\nName=True " + std::to_string(i) + "\nExec=/bin/true\n");
    paths.push_back(path);
  }
  return paths;
}

// An AutoRun Start File of about `megabytes` million bytes of short unchecked entries; returns its path and its
// size in MiB, the unit of the memory figures.
std::pair<std::string, double> BigFile(const std::string& dir, const std::string& name, int megabytes) {
  LaunchEntry entry;
  entry.Command = "/bin/true";
  // About 43 bytes a line, so 100 MB hold 2.3 million entries.
  entry.Folder = "/home/someone/projects/tarvo";
  entry.ShowMode = "0";
  entry.Flags = 0;
  const std::string line = JoinEntry(entry);
  const std::size_t count = static_cast<std::size_t>(megabytes) * 1000000 / (line.size() + 2);
  const std::string path = dir + "/" + name;
  std::string bytes = FormatStartFile(true, std::vector<std::string>(count, line));
  WriteFile(path, bytes);
  // Recorded as trusted, as a user's own AutoRun file is, so the run measures the file and the window, not the
  // question (nor a count of the checked entries for it).
  RecordTrusted(dir, path, bytes);
  return {path, static_cast<double>(bytes.size()) / (1024.0 * 1024.0)};
}

// Measuring ------------------------------------------------------------------------------------------------------

struct Program {
  std::string key;
  std::vector<std::string> argv;
  int reps;
  // Whether the run's start-up phases are traced (TARVO_STARTUP_TRACE) and kept as "<key>:<phase>" figures.
  bool phases = false;
};

// The start-up phases the launcher notes, in their order.
const char* const kPhases[] = {"main", "application", "window", "paint", "start"};

// The samples of one platform. Each successful run adds one value to ms and one to mb, so both
// hold equally many. Ms and Mb look before they call at(), so a program that never succeeded gives
// NAN instead of an exception.
struct ProgramFigures {
  std::map<std::string, std::vector<double>> ms;
  std::map<std::string, std::vector<double>> mb;
  std::map<std::string, int> failures;
  double Ms(const std::string& key) const { return ms.count(key) ? Median(ms.at(key)) : NAN; }
  double Mb(const std::string& key) const { return mb.count(key) ? Median(mb.at(key)) : NAN; }
};

// The phases of the trace at `path`, in ms from the fork: the first line of each.
std::map<std::string, double> ReadPhases(const std::string& path, long long forkNs) {
  std::map<std::string, double> phases;
  std::ifstream in(path);
  std::string phase;
  long long ns = 0;
  while (in >> phase >> ns) {
    if (!phases.count(phase)) phases[phase] = static_cast<double>(ns - forkNs) / 1e6;
  }
  return phases;
}

ProgramFigures RunPrograms(const std::vector<Program>& programs, const Environment& env, const std::string& log,
                           int reps, pid_t keep, const std::string& tracePath) {
  ProgramFigures figures;
  Environment traced = env;
  traced.push_back("TARVO_STARTUP_TRACE=" + tracePath);
  for (int r = 0; r < reps; ++r) {
    // Interleaved, and every other round backwards, so that a slow moment of the machine or a drift spreads over
    // all programs alike.
    std::vector<Program> round = programs;
    if (r % 2) std::reverse(round.begin(), round.end());
    for (const Program& p : round) {
      if (r >= p.reps) continue;
      if (p.phases) fs::remove(tracePath);
      const RunResult run = RunToExit(p.argv, p.phases ? traced : env, log, keep);
      if (!run.ok) {
        ++figures.failures[p.key];
        continue;
      }
      figures.ms[p.key].push_back(run.ms);
      figures.mb[p.key].push_back(run.peakMb);
      if (p.phases) {
        for (const auto& [phase, ms] : ReadPhases(tracePath, run.forkNs)) figures.ms[p.key + ":" + phase].push_back(ms);
      }
    }
  }
  return figures;
}

// The defaults stand for "not measured": NAN prints as a dash, and -1 draws can't be confused with
// a real count of 0.
struct ListFigure {
  double ms = NAN;
  long draws = -1;
};
// Operation -> entries -> figure.
using ListFigures = std::map<std::string, std::map<int, ListFigure>>;

// Measures each size in a process of its own, so no list inherits the memory or state of the one
// before. A failed size makes the result false, but the remaining sizes still run.
bool RunListScales(const std::string& self, const std::vector<std::pair<int, int>>& sizes, const Environment& env,
                   const std::string& work, const std::string& log, ListFigures& figures) {
  bool allOk = true;
  for (const auto& [entries, reps] : sizes) {
    const std::string dir = work + "/list-" + std::to_string(entries);
    fs::create_directories(dir);
    bool ok = false;
    // The child reports on stdout, and RunForOutput sets `ok` before it is tested below. Lines
    // printed before a failure are still read.
    std::istringstream lines(RunForOutput({self, "--list-scale", std::to_string(entries), "--reps",
                                           std::to_string(reps), "--work", dir, "--program", TARVO_PROGRAM_PATH},
                                          env, log, ok));
    if (!ok) {
      std::fprintf(stderr, "tarvo_bench: the list run of %d entries failed\n", entries);
      allOk = false;
    }
    std::string word, name;
    int n = 0;
    ListFigure f;
    while (lines >> word) {
      // Skips word by word to the next "op", so other output does no harm. A line "op load 1000
      // 4.2 12" is stored as figures["load"][1000] with 4.2 ms and 12 draws.
      if (word != "op") continue;
      lines >> name >> n >> f.ms >> f.draws;
      figures[name][n] = f;
    }
    // Each size's folder goes as soon as its figures are read, so the files of several sizes do
    // not pile up.
    fs::remove_all(dir);
  }
  return allOk;
}

// The table ------------------------------------------------------------------------------------------------------

std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    // The first match is enough, as the line repeats for each processor. The + 2 steps over the
    // colon and the space after it.
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown CPU";
}

// Formats one cell: Fixed(1.234, 2, "x") gives "1.23x". A NAN gives a dash without its unit.
std::string Fixed(double v, int decimals = 1, const char* unit = "") {
  if (std::isnan(v)) return "-";
  char text[48];
  std::snprintf(text, sizeof text, "%.*f%s", decimals, v, unit);
  return text;
}

// Prints straight to stdout, so the order of calls is the order of the output. Missed gathers
// across all tables, and WholeRun takes the exit status from it, so one Table has to serve the
// whole run.
class Table {
 public:
  // Returns the mark for `pass` and counts a miss.
  std::string Mark(bool pass, double value) {
    // Tested first because a comparison with NAN is false and would read as FAIL. A goal that
    // could not be measured still counts as missed.
    if (std::isnan(value)) {
      ++Missed;
      return " n/a";
    }
    if (!pass) ++Missed;
    return pass ? " PASS" : " FAIL";
  }

  void Heading(const std::string& title, const std::vector<std::string>& columns) {
    std::printf("\n%-50s", title.c_str());
    for (const std::string& c : columns) std::printf("%14s", c.c_str());
    std::printf("   goal\n");
  }

  void Row(const std::string& label, const std::vector<std::string>& cells, const std::string& goal = "") {
    // Two spaces and 48 characters make up the 50 of the heading's first column, and both use 14
    // for the others; change them together. Longer text is not cut but pushes the rest to the
    // right.
    std::printf("  %-48s", label.c_str());
    for (const std::string& c : cells) std::printf("%14s", c.c_str());
    if (!goal.empty()) std::printf("   %s", goal.c_str());
    std::printf("\n");
  }

  int Missed = 0;
};

// The size in MB of each big Start File, by program key.
std::map<std::string, double> bigFileMb;

void PrintPrograms(Table& table, const std::vector<std::string>& platforms,
                   const std::map<std::string, ProgramFigures>& runs) {
  table.Heading("AutoRun: exec to exit of `tarvo FILE.STR` (ms)", platforms);
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"floor", "toolkit floor: Qt window, quits at first paint"},
      {"c-0", "C starter, no start (its own exec and exit)"},
      {"c-1", "C starter, 1 start (issued, then collected)"},
      {"c-20", "C starter, 20 starts"},
      {"c-200", "C starter, 200 starts"},
      {"limit-1", "physical limit: floor + C starter's 1 start"},
      {"limit-20", "physical limit: floor + C starter's 20 starts"},
      {"limit-200", "physical limit: floor + C starter's 200 starts"},
      {"dex-20", "dex, 20 desktop entries of /bin/true"},
      {"sh-1", "shell script, 1 entry started in the background"},
      {"sh-20", "shell script, 20 entries"},
      {"sh-200", "shell script, 200 entries"},
      {"tarvo-0", "tarvo, AutoRun file without entries"},
      {"tarvo-1", "tarvo, 1 entry (/bin/true)"},
      {"tarvo-20", "tarvo, 20 entries, Normal"},
      {"tarvo-20-min", "tarvo, 20 entries, Minimized"},
      {"tarvo-200", "tarvo, 200 entries"},
      {"run-20", "tarvo --run, 20 entries (no window)"},
      {"version", "tarvo --version"},
      {"ls-version", "ls --version"},
  };
  const auto each = [&](const std::function<std::string(const ProgramFigures&)>& cell) {
    std::vector<std::string> cells;
    for (const std::string& p : platforms) cells.push_back(cell(runs.at(p)));
    return cells;
  };
  // The C starter's starts alone, after the floor's window: what no launcher on this toolkit can go below.
  const auto limit = [](const ProgramFigures& f, int starts) {
    const std::string n = std::to_string(starts);
    return f.Ms("floor") + (f.Ms("c-" + n) - f.Ms("c-0"));
  };
  for (const auto& row : rows) {
    table.Row(row.second, each([&](const ProgramFigures& f) {
                if (row.first.rfind("limit-", 0) == 0) return Fixed(limit(f, std::stoi(row.first.substr(6))));
                return Fixed(f.Ms(row.first));
              }));
  }
  // Where the launcher's start-up goes: each phase of the 20-entry run in ms from exec (the median of each).
  for (const char* phase : kPhases) {
    static const std::map<std::string, std::string> labels = {{"main", "exec to main"},
                                                              {"application", "application object made"},
                                                              {"window", "window made and shown"},
                                                              {"paint", "first paint"},
                                                              {"start", "first start issued"}};
    table.Row("tarvo 20 entries, at: " + labels.at(phase),
              each([&](const ProgramFigures& f) { return Fixed(f.Ms(std::string("tarvo-20:") + phase)); }));
  }
  table.Row("tarvo 20 entries / floor", each([&](const ProgramFigures& f) {
              const double ratio = f.Ms("tarvo-20") / f.Ms("floor");
              return Fixed(ratio, 2, "x") + table.Mark(ratio <= 1.3, ratio);
            }),
            "<= 1.30x");
  table.Row("each entry after the 20th (200 vs 20)", each([&](const ProgramFigures& f) {
              const double perEntry = (f.Ms("tarvo-200") - f.Ms("tarvo-20")) / 180.0;
              return Fixed(perEntry, 2, " ms") + table.Mark(perEntry <= 1.0, perEntry);
            }),
            "<= 1 ms");
  table.Row("tarvo 20 entries / physical limit for 20", each([&](const ProgramFigures& f) {
              const double ratio = f.Ms("tarvo-20") / limit(f, 20);
              return Fixed(ratio, 2, "x") + table.Mark(ratio <= 1.05, ratio);
            }),
            "<= 1.05x");
  table.Row("each entry after the 20th, overlapped", each([&](const ProgramFigures& f) {
              const double perEntry = (f.Ms("tarvo-200") - f.Ms("tarvo-20")) / 180.0;
              return Fixed(perEntry, 3, " ms") + table.Mark(perEntry <= 0.15, perEntry);
            }),
            "<= 0.15 ms");
  table.Row("C starter: each start after the 20th",
            each([&](const ProgramFigures& f) { return Fixed((f.Ms("c-200") - f.Ms("c-20")) / 180.0, 3, " ms"); }));
  table.Row("tarvo 20 entries / dex 20 entries", each([&](const ProgramFigures& f) {
              const double ratio = f.Ms("tarvo-20") / f.Ms("dex-20");
              return Fixed(ratio, 2, "x") + table.Mark(ratio <= 0.5, ratio);
            }),
            "<= 0.50x");
  table.Row("--run 20 entries / C starter's 20 starts", each([&](const ProgramFigures& f) {
              const double ratio = f.Ms("run-20") / f.Ms("c-20");
              return Fixed(ratio, 2, "x") + table.Mark(ratio <= 1.5, ratio);
            }),
            "<= 1.50x");
  table.Row("--run 20 entries / dex 20 entries", each([&](const ProgramFigures& f) {
              const double ratio = f.Ms("run-20") / f.Ms("dex-20");
              return Fixed(ratio, 2, "x") + table.Mark(ratio <= 0.15, ratio);
            }),
            "<= 0.15x");
  table.Row("--version / ls --version", each([&](const ProgramFigures& f) {
              const double ratio = f.Ms("version") / f.Ms("ls-version");
              return Fixed(ratio, 2, "x") + table.Mark(ratio <= 2.0, ratio);
            }),
            "<= 2.00x");
  table.Row("20 Minimized - 20 Normal", each([&](const ProgramFigures& f) {
              const double more = f.Ms("tarvo-20-min") - f.Ms("tarvo-20");
              return Fixed(more, 1, " ms") + table.Mark(more <= 5.0, more);
            }),
            "<= 5 ms (a few)");
  for (const std::string& p : platforms) {
    for (const auto& [key, count] : runs.at(p).failures) {
      std::printf("  ! %s, %s: %d run(s) did not end with status 0\n", p.c_str(), key.c_str(), count);
      table.Missed += count;
    }
  }

  table.Heading("Peak RSS (MB, ru_maxrss; fork+exec from a small process)", platforms);
  table.Row("toolkit floor", each([&](const ProgramFigures& f) { return Fixed(f.Mb("floor")); }));
  table.Row("tarvo idle (AutoRun file without entries)",
            each([&](const ProgramFigures& f) { return Fixed(f.Mb("tarvo-0")); }));
  table.Row("tarvo --run, 20 entries", each([&](const ProgramFigures& f) {
              const double mb = f.Mb("run-20");
              return Fixed(mb) + table.Mark(mb <= 5.0, mb);
            }),
            "<= 5 MB");
  table.Row("tarvo --version", each([&](const ProgramFigures& f) { return Fixed(f.Mb("version")); }));
  table.Row("ls --version", each([&](const ProgramFigures& f) { return Fixed(f.Mb("ls-version")); }));
  table.Row("tarvo with 100,000 entries", each([&](const ProgramFigures& f) { return Fixed(f.Mb("tarvo-100k")); }));
  table.Row("tarvo idle / floor", each([&](const ProgramFigures& f) {
              const double ratio = f.Mb("tarvo-0") / f.Mb("floor");
              return Fixed(ratio, 2, "x") + table.Mark(ratio <= 1.2, ratio);
            }),
            "<= 1.20x");

  // Big Start Files: AutoRun files of short unchecked entries, so the run loads the file, shows the window, goes
  // through "Start all" over every entry and ends.
  for (const std::string key : {"big-100", "big-250"}) {
    const double fileMb = bigFileMb.count(key) ? bigFileMb.at(key) : NAN;
    const std::string name = key.substr(4) + " MB file";
    table.Row(name + ": peak RSS (MB)", each([&](const ProgramFigures& f) { return Fixed(f.Mb(key)); }));
    table.Row(name + ": peak / (3 x file + idle)", each([&](const ProgramFigures& f) {
                const double ratio = f.Mb(key) / (3 * fileMb + f.Mb("tarvo-0"));
                return Fixed(ratio, 2, "x") + table.Mark(ratio <= 1.0, ratio);
              }),
              "<= 1.00x");
    table.Row(name + ": exec to exit, Start all included (ms)",
              each([&](const ProgramFigures& f) { return Fixed(f.Ms(key), 0); }));
    if (key == "big-100") {
      table.Row(name + ": window up, exec to first paint (ms)", each([&](const ProgramFigures& f) {
                  const double up = f.Ms(key + ":paint");
                  return Fixed(up, 0) + table.Mark(up < 1000, up);
                }),
                "< 1000 ms");
    }
  }
}

void PrintLists(Table& table, const ListFigures& lists) {
  const std::vector<int> sizes = {1000, 10000, 100000, 1000000};
  table.Heading("List, in-process on the real dialog (ms [WM_DRAWITEM])",
                {"1,000", "10,000", "100,000", "1,000,000", "100k/10k"});
  const std::vector<std::pair<std::string, std::string>> ops = {
      {"load", "load and show (LoadStartFile)"},
      {"checkall", "Check all"},
      {"uncheckall", "Uncheck all"},
      {"edit", "one edit write-back (EN_CHANGE)"},
      {"save", "Save (SaveStartFile)"},
      {"startall", "Start all bookkeeping"},
  };
  for (const auto& [key, label] : ops) {
    const std::map<int, ListFigure> none;
    const std::map<int, ListFigure>& byCount = lists.count(key) ? lists.at(key) : none;
    const auto at = [&](int n) { return byCount.count(n) ? byCount.at(n) : ListFigure{}; };
    std::vector<std::string> cells;
    long mostDraws = -1;
    for (int n : sizes) {
      const ListFigure f = at(n);
      cells.push_back(Fixed(f.ms, f.ms < 10 ? 2 : 1) + " [" + (f.draws < 0 ? "-" : std::to_string(f.draws)) + "]");
      mostDraws = std::max(mostDraws, f.draws);
    }
    const double t10k = at(10000).ms;
    const double t100k = at(100000).ms;
    // Below a tenth of a millisecond a ratio measures the clock, not the list.
    const double ratio = t100k / std::max(t10k, 0.1);
    cells.push_back(Fixed(ratio, 1, "x") + table.Mark(ratio <= 12.0, ratio));
    // The ratio's mark is in its cell; the other goals of the row carry theirs in the goal column.
    std::string goal = "<= 12x";
    const auto add = [&](const std::string& what, bool pass, double value) {
      goal += "; " + what + table.Mark(pass, value);
    };
    add("[] <= 64", mostDraws >= 0 && mostDraws <= 64, mostDraws < 0 ? NAN : 0.0);
    if (key == "checkall") {
      add("10k < 200 ms", t10k < 200, t10k);
      add("100k < 2 s", t100k < 2000, t100k);
    }
    if (key == "load" || key == "save") add("100k < 300 ms", t100k < 300, t100k);
    // At a million entries the bookkeeping of the whole list is at most half a microsecond an entry.
    if (key == "checkall" || key == "uncheckall" || key == "startall") {
      const double t1m = at(1000000).ms;
      add("1M <= 500 ms", t1m <= 500, t1m);
    }
    table.Row(label, cells, goal);
  }
}

int WholeRun(const Options& options, const std::string& self) {
  char pattern[] = "/tmp/tarvo-bench-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::perror("tarvo_bench: mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  for (const char* sub : {"home", "config", "data", "cache", "system", "runtime", "work"}) {
    fs::create_directories(root + "/" + sub);
  }
  chmod((root + "/runtime").c_str(), 0700);
  BecomeSubreaper();
  const std::string work = root + "/work";
  const std::string log = root + "/bench.log";
  const std::vector<std::string> sandbox = {
      "HOME=" + root + "/home",
      "XDG_CONFIG_HOME=" + root + "/config",
      "XDG_DATA_HOME=" + root + "/data",
      "XDG_CACHE_HOME=" + root + "/cache",
      "XDG_DATA_DIRS=" + root + "/system:/usr/share",
      "XDG_RUNTIME_DIR=" + root + "/runtime",
      "WAYLAND_DISPLAY",
      "DESKTOP_STARTUP_ID",
      // No session bus: a socket that is not there fails at once. Without any address, every toolkit program on an
      // X display would start a bus of its own (dbus-launch --autolaunch) that outlives the run.
      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + root + "/runtime/no-session-bus",
  };

  const int reps = options.quick ? 3 : options.reps;
  const std::string program = TARVO_PROGRAM_PATH;
  std::vector<std::string> dexArgs = {"/usr/bin/dex"};
  if (access(dexArgs[0].c_str(), X_OK) == 0) {
    for (const std::string& entry : DesktopEntries(work, 20)) dexArgs.push_back(entry);
  }
  const auto big100 = BigFile(work, "big-100.str", 100);
  const auto big250 = BigFile(work, "big-250.str", 250);
  bigFileMb["big-100"] = big100.second;
  bigFileMb["big-250"] = big250.second;
  const std::vector<Program> programs = {
      {"floor", {TOOLKIT_FLOOR_PATH}, reps},
      {"tarvo-0", {program, AutoRunFile(work, "empty.str", 0, work, "0", true)}, reps, true},
      {"tarvo-1", {program, AutoRunFile(work, "one.str", 1, work, "0", true)}, reps},
      {"tarvo-20", {program, AutoRunFile(work, "twenty.str", 20, work, "0", true)}, reps, true},
      {"tarvo-20-min", {program, AutoRunFile(work, "twenty-min.str", 20, work, "1", true)}, reps},
      {"tarvo-200", {program, AutoRunFile(work, "two-hundred.str", 200, work, "0", true)}, reps},
      {"run-20", {program, "--run", work + "/twenty.str"}, reps},
      {"version", {program, "--version"}, reps},
      {"ls-version", {"/bin/ls", "--version"}, reps},
      // Unchecked, so that "Start all" runs through the whole list and starts nothing.
      {"tarvo-100k", {program, AutoRunFile(work, "hundred-thousand.str", 100000, work, "0", false)}, 3},
      {"c-0", {C_STARTER_PATH, "0"}, reps},
      {"c-1", {C_STARTER_PATH, "1"}, reps},
      {"c-20", {C_STARTER_PATH, "20"}, reps},
      {"c-200", {C_STARTER_PATH, "200"}, reps},
      {"dex-20", dexArgs, dexArgs.size() > 1 ? reps : 0},
      {"big-100", {program, big100.first}, options.quick ? 1 : 3, true},
      {"big-250", {program, big250.first}, options.quick ? 1 : 3},
      {"sh-1", {"/bin/sh", ShellScript(work, 1)}, reps},
      {"sh-20", {"/bin/sh", ShellScript(work, 20)}, reps},
      {"sh-200", {"/bin/sh", ShellScript(work, 200)}, reps},
  };

  bool ok = true;
  std::vector<std::string> platforms;
  std::map<std::string, ProgramFigures> runs;
  XServer x;
  if (options.programs) {
    platforms.push_back("offscreen");
    if (x.Start(log)) platforms.push_back("Xvfb");
  }
  for (const std::string& platform : platforms) {
    std::vector<std::string> changes = sandbox;
    if (platform == "offscreen") {
      changes.insert(changes.end(), {"QT_QPA_PLATFORM=offscreen", "DISPLAY"});
    } else {
      changes.insert(changes.end(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display()});
    }
    const Environment env = WithChanges(changes);
    // The first run registers the file type and fills the caches; it is not counted.
    const RunResult warm = RunToExit(programs[1].argv, env, log, x.Pid());
    RunToExit(programs[0].argv, env, log, x.Pid());
    if (!warm.ok) {
      std::fprintf(stderr, "tarvo_bench: the launcher did not run on %s\n", platform.c_str());
      ok = false;
    }
    std::fprintf(stderr, "tarvo_bench: programs on %s ...\n", platform.c_str());
    runs[platform] = RunPrograms(programs, env, log, reps, x.Pid(), root + "/startup.trace");
  }
  x.Stop();

  ListFigures lists;
  if (options.lists) {
    std::fprintf(stderr, "tarvo_bench: list operations ...\n");
    const std::vector<std::pair<int, int>> sizes =
        options.quick ? std::vector<std::pair<int, int>>{{1000, 3}, {10000, 3}, {100000, 1}, {1000000, 1}}
                      : std::vector<std::pair<int, int>>{{1000, 9}, {10000, 7}, {100000, 5}, {1000000, 3}};
    std::vector<std::string> changes = sandbox;
    changes.insert(changes.end(), {"QT_QPA_PLATFORM=offscreen", "DISPLAY"});
    ok = RunListScales(self, sizes, WithChanges(changes), work, log, lists) && ok;
  }

  std::printf("Tarvo benchmark on %s, %ld cores; Release build.\n", CpuModel().c_str(), sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("Medians: programs of %d runs each (100,000 entries: 3), list operations of %s runs.\n", reps,
              options.quick ? "3/3/1/1" : "9/7/5/3 (edit: 21)");
  std::printf(
      "Private XDG sandbox (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME ...), warmed by one first run: the .STR\n"
      "registration (update-mime-database) is not measured. Xvfb runs have no window manager.\n");
  Table table;
  if (options.programs) {
    if (platforms.size() < 2) std::printf("\n(Xvfb is not installed: no figures on an X server.)\n");
    PrintPrograms(table, platforms, runs);
  }
  if (options.lists) PrintLists(table, lists);
  std::printf("\n%s\n",
              table.Missed == 0 ? "Every goal holds." : (std::to_string(table.Missed) + " goal(s) missed.").c_str());

  if (!ok) {
    std::ifstream logFile(log);
    std::fprintf(stderr, "--- log of the runs ---\n%s\n",
                 std::string((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>()).c_str());
  }
  fs::remove_all(root);
  if (!ok) return 1;
  return table.Missed == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: %s [--reps N] [--quick] [--part programs|lists]\n", argv[0]);
    // 64 is the customary exit status for wrong usage (EX_USAGE).
    return 64;
  }
  if (options->listEntries > 0) {
    // Returning here keeps a child that was started for one list size from beginning a whole run
    // of its own.
    return RunListScale(options->listEntries, options->reps, options->work, options->program);
  }
  std::error_code error;
  // The link gives the full path of the running executable, whatever the current folder or PATH.
  // With the error code a failure leaves the path empty instead of throwing, and argv[0] is used.
  const std::string self = fs::read_symlink("/proc/self/exe", error).string();
  return WholeRun(*options, self.empty() ? argv[0] : self);
}
