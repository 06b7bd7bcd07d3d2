#include "platform/desktop/start_file_trust.h"

#include <fcntl.h>
#include <glib.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/base/translation.h"
#include "platform/desktop/atomic_file.h"
#include "platform/desktop/descriptor_p.h"

namespace {

constexpr std::uint32_t kRoot = 0;
constexpr char kRecordHeader[] = "tarvo trust record ";
constexpr int kRecordVersion = 1;
constexpr std::size_t kHashDigits = 64;

std::string ErrnoText(int error) { return std::generic_category().message(error) + "."; }

OwnerAndMode FromStat(const struct stat& info) {
  return {static_cast<std::uint32_t>(info.st_uid), static_cast<std::uint32_t>(info.st_gid),
          static_cast<std::uint32_t>(info.st_mode)};
}

// Nobody but root can change it: root owns it and neither its group nor others may write it (a POSIX ACL that
// lets anyone else write shows in the group bits, its mask).
bool SystemOnly(const OwnerAndMode& entry) { return entry.uid == kRoot && (entry.mode & (S_IWGRP | S_IWOTH)) == 0; }

bool Under(const std::string& path, std::string_view folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  const passwd* account = getpwuid(geteuid());
  return account && account->pw_dir ? account->pw_dir : "";
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The path of what the descriptor has open, as the kernel names it; links are resolved and no later look-up of
// the name is involved. Empty where /proc is not there or the file was removed meanwhile.
std::string OpenPath(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(4096, '\0');
  for (;;) {
    const ssize_t n = readlink(link.c_str(), target.data(), target.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      break;
    }
    target.resize(target.size() * 2);
  }
  if (target.empty() || target[0] != '/' || target.ends_with(" (deleted)")) return {};
  return target;
}

// The absolute path of `path` with every link resolved; empty when it cannot be had.
std::string RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

// One whole regular file read through one descriptor: its bytes, the descriptor's stat, and the path it has.
struct OpenRead : Result {
  std::string bytes;
  struct stat info {};
  std::string path;
  bool noExec = false;
};

// As ReadWholeFile, with what the judgement needs of the very file read: its status, the path the kernel gives
// for the open descriptor, and whether its file system refuses to run programs.
OpenRead ReadThroughOneDescriptor(const std::string& path, std::uintmax_t limit) {
  OpenRead result;
  FileReadResult read = ReadWholeFile(path, limit, [&result](int descriptor, const struct stat& info) {
    result.info = info;
    result.path = OpenPath(descriptor);
    struct statvfs volume {};
    result.noExec = fstatvfs(descriptor, &volume) == 0 && (volume.f_flag & ST_NOEXEC);
  });
  result.ok = read.ok;
  result.error = std::move(read.error);
  if (!result.ok) return result;
  result.bytes = std::move(read.bytes);
  if (result.path.empty()) result.path = RealPath(path);
  return result;
}

// Where the record may be written: not over a record this version cannot read, which would lose what it holds.
Result Unwritable(const std::string& recordPath, const std::string& problem) {
  return {false, Substitute(Translate("Trust", "The trust record %1 cannot be used: %2"), {recordPath, problem})};
}

// The folders are the user's alone (as the XDG layout makes them): the record says which files run by themselves.
std::string MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string step = folder.substr(0, slash);
    if (mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return ErrnoText(errno);
    if (slash == std::string::npos) return {};
  }
}

// Reads the record, lets `change` edit its entries (it says whether there is anything to write) and writes it
// back, all under a lock on a file beside it, so that two launchers trusting files at the same moment keep both.
// A record that cannot be used is not written over.
Result UpdateRecord(const std::string& recordPath,
                    const std::function<bool(std::map<std::string, std::string>&)>& change) {
  const auto cannotWrite = [&recordPath](const std::string& reason) {
    return Result{false,
                  Substitute(Translate("Trust", "The trust record %1 cannot be written: %2"), {recordPath, reason})};
  };
  if (const std::string error = MakeFolders(FolderOf(recordPath)); !error.empty()) return cannotWrite(error);
  const std::string lockPath = recordPath + ".lock";
  Descriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600));
  if (lock.get() < 0) return cannotWrite(ErrnoText(errno));
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return cannotWrite(ErrnoText(errno));
  }

  TrustRecord record = ReadTrustRecord(recordPath);
  if (!record.problem.empty()) return Unwritable(recordPath, record.problem);
  if (!change(record.entries)) return {true, {}};
  // Files that are gone need no trust; a file merely out of reach (a stick not mounted) keeps its entry.
  for (auto it = record.entries.begin(); it != record.entries.end();) {
    struct stat info {};
    const bool gone = stat(it->first.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
    it = gone ? record.entries.erase(it) : std::next(it);
  }
  const Result written = WriteWholeFile(recordPath, FormatTrustRecord(record.entries));
  if (!written.ok) return cannotWrite(written.error);
  // A new record gets the umask's permissions; only the user may change it, or it would trust nothing.
  (void)chmod(recordPath.c_str(), 0600);
  return {true, {}};
}

std::string EscapePath(const std::string& path) {
  std::string text;
  text.reserve(path.size());
  for (char c : path) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\n') {
      text += "\\n";
    } else {
      text += c;
    }
  }
  return text;
}

bool UnescapePath(std::string_view text, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      path += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    if (text[i] == '\\') {
      path += '\\';
    } else if (text[i] == 'n') {
      path += '\n';
    } else {
      return false;
    }
  }
  return !path.empty() && path[0] == '/';
}

bool IsHash(std::string_view text) {
  if (text.size() != kHashDigits) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

TrustRecord Unusable(std::string problem) { return {std::move(problem), {}}; }

}  // namespace

std::string ContentHash(std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  // g_checksum_update takes a signed length; a whole file is fed in pieces that fit it.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t size = std::min(kPiece, bytes.size() - at);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data() + at), static_cast<gssize>(size));
  }
  std::string hex = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return hex;
}

std::string TrustRecordPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const std::string folder = data && *data == '/' ? std::string(data) : HomeFolder() + "/.local/share";
  return folder + "/tarvo/trusted-start-files";
}

TrustRecord ParseTrustRecord(std::string_view bytes) {
  const auto notARecord = [](std::size_t line) {
    return Unusable(Substitute(Translate("Trust", "It is not a trust record of tarvo (line %1 cannot be read)."),
                               {std::to_string(line)}));
  };
  std::size_t lineNumber = 0;
  TrustRecord record;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return notARecord(lineNumber + 1);  // cut short
    const std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    ++lineNumber;
    if (lineNumber == 1) {
      if (!line.starts_with(kRecordHeader)) return notARecord(1);
      const std::string_view version = line.substr(sizeof kRecordHeader - 1);
      if (version.empty() || version.size() > 9 || version.find_first_not_of("0123456789") != std::string::npos) {
        return notARecord(1);
      }
      const int number = std::atoi(std::string(version).c_str());
      if (number > kRecordVersion) {
        return Unusable(
            Substitute(Translate("Trust", "It was written by a newer version of tarvo (record version %1)."),
                       {std::to_string(number)}));
      }
      if (number != kRecordVersion) return notARecord(1);
      continue;
    }
    std::string path;
    if (line.size() < kHashDigits + 2 || line[kHashDigits] != ' ' || !IsHash(line.substr(0, kHashDigits)) ||
        !UnescapePath(line.substr(kHashDigits + 1), path)) {
      return notARecord(lineNumber);
    }
    record.entries[path] = std::string(line.substr(0, kHashDigits));
  }
  if (lineNumber == 0) return notARecord(1);
  return record;
}

std::string FormatTrustRecord(const std::map<std::string, std::string>& entries) {
  std::string text = std::string(kRecordHeader) + std::to_string(kRecordVersion) + "\n";
  for (const auto& [path, hash] : entries) text += hash + " " + EscapePath(path) + "\n";
  return text;
}

TrustRecord ReadTrustRecord(const std::string& recordPath) {
  const OpenRead file = ReadThroughOneDescriptor(recordPath, kMaxTrustRecordBytes);
  if (!file.ok) {
    // No record yet: nothing is trusted, and the first trust writes one.
    if (file.error == Translate("FileAccess", kNoSuchFile)) return {};
    return Unusable(file.error);
  }
  // A record that someone else can change would trust whatever they like.
  if (file.info.st_uid != geteuid() || (file.info.st_mode & (S_IWGRP | S_IWOTH))) {
    return Unusable(Translate("Trust", "Other users can change it."));
  }
  return ParseTrustRecord(file.bytes);
}

StartFileTrust DecideTrust(const TrustFacts& facts, const TrustRecord& record) {
  const bool usable = record.problem.empty();
  const auto entry = usable ? record.entries.find(facts.path) : record.entries.end();
  if (entry != record.entries.end() && entry->second == facts.hash) return StartFileTrust::Recorded;

  // Installed with the system: where only packages put files, and only root can change them. A stick, a mounted
  // share or a home folder never counts, whoever owns the file.
  if ((Under(facts.path, "/usr") || Under(facts.path, "/etc")) && !facts.noExec && SystemOnly(facts.file) &&
      S_ISREG(facts.file.mode) && !facts.folders.empty()) {
    bool installed = true;
    for (const OwnerAndMode& folder : facts.folders) installed = installed && SystemOnly(folder);
    if (installed) return StartFileTrust::Installed;
  }
  if (!usable) return StartFileTrust::RecordUnusable;
  return entry != record.entries.end() ? StartFileTrust::Changed : StartFileTrust::NotRecorded;
}

StartFileRead ReadStartFileOnce(const std::string& path) {
  OpenRead file = ReadThroughOneDescriptor(path, kMaxWholeFileBytes);
  StartFileRead read;
  if (!file.ok) {
    read.error = std::move(file.error);
    return read;
  }
  read.ok = true;
  TrustFacts& facts = read.facts;
  facts.path = file.path;
  facts.file = FromStat(file.info);
  facts.noExec = file.noExec;
  // The path has no links, so each step up is a real folder.
  for (std::string at = facts.path; at.size() > 1;) {
    at = FolderOf(at);
    struct stat info {};
    if (stat(at.c_str(), &info) != 0) {
      facts.folders.clear();  // cannot tell: not installed
      break;
    }
    facts.folders.push_back(FromStat(info));
  }
  read.bytes = std::move(file.bytes);
  return read;
}

StartFileJudgement JudgeStartFile(const StartFileRead& file, const std::string& recordPath) {
  StartFileJudgement judgement;
  if (!file.ok) return judgement;
  TrustFacts facts = file.facts;
  facts.hash = ContentHash(file.bytes);
  const TrustRecord record = ReadTrustRecord(recordPath);
  judgement.trust = facts.path.empty() ? StartFileTrust::NotRecorded : DecideTrust(facts, record);
  judgement.path = std::move(facts.path);
  judgement.hash = std::move(facts.hash);
  if (!record.problem.empty()) {
    judgement.recordPath = recordPath;
    judgement.recordProblem = record.problem;
  }
  return judgement;
}

JudgedStartFile ReadJudgedStartFile(const std::string& path, const std::string& recordPath) {
  StartFileRead file = ReadStartFileOnce(path);
  JudgedStartFile judged{{file.ok, std::move(file.error)}, {}, JudgeStartFile(file, recordPath)};
  judged.bytes = std::move(file.bytes);
  return judged;
}

Result RecordTrust(const std::string& path, const std::string& hash, const std::string& recordPath) {
  const std::string real = RealPath(path);
  if (real.empty()) return {false, ErrnoText(errno)};
  return UpdateRecord(recordPath, [&](std::map<std::string, std::string>& entries) {
    entries[real] = hash;
    return true;
  });
}

Result ForgetTrust(const std::string& path, const std::string& recordPath) {
  const std::string real = RealPath(path);
  // A record that cannot be used trusts nothing, this file neither, and is not written over; a file it does not
  // name needs no change (nor a record folder made for nothing).
  const TrustRecord record = ReadTrustRecord(recordPath);
  if (!record.problem.empty() || real.empty() || record.entries.count(real) == 0) return {true, {}};
  const Result changed =
      UpdateRecord(recordPath, [&](std::map<std::string, std::string>& entries) { return entries.erase(real) > 0; });
  // Made unusable meanwhile: it trusts nothing either.
  return changed.ok || !ReadTrustRecord(recordPath).problem.empty() ? Result{true, {}} : changed;
}

TrustedFile TrustStartFile(const std::string& path, const std::string& recordPath) {
  const OpenRead file = ReadThroughOneDescriptor(path, kMaxWholeFileBytes);
  if (!file.ok) return {{false, file.error}, {}};
  if (file.path.empty()) return {{false, Translate("Trust", "Its full path cannot be found.")}, {}};
  const std::string hash = ContentHash(file.bytes);
  const Result written = UpdateRecord(recordPath, [&](std::map<std::string, std::string>& entries) {
    entries[file.path] = hash;
    return true;
  });
  return {{written.ok, written.error}, file.path};
}
