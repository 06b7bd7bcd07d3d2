#include "platform/desktop/start_file_trust.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

namespace {

constexpr std::uint32_t kRoot = 0;

bool WritableByOthers(const OwnerAndMode& entry, std::int64_t ownGroup) {
  if (entry.mode & S_IWOTH) return true;
  return (entry.mode & S_IWGRP) && static_cast<std::int64_t>(entry.gid) != ownGroup;
}

// Nobody but root can change it: root owns it and neither its group nor others may write it.
bool SystemOnly(const OwnerAndMode& entry) { return entry.uid == kRoot && (entry.mode & (S_IWGRP | S_IWOTH)) == 0; }

// Nobody but the user (and root) can rename, remove or replace what lies in it. The sticky bit keeps others from
// touching the entries they do not own, as in /tmp.
bool FolderKeepsItsFiles(const OwnerAndMode& folder, const TrustFacts& facts) {
  if (folder.uid != facts.user && folder.uid != kRoot) return false;
  return (folder.mode & S_ISVTX) || !WritableByOthers(folder, facts.ownGroup);
}

OwnerAndMode FromStat(const struct stat& info) {
  return {static_cast<std::uint32_t>(info.st_uid), static_cast<std::uint32_t>(info.st_gid),
          static_cast<std::uint32_t>(info.st_mode)};
}

// A group of the user's own name whose member list names nobody else: the private group that many systems give
// each user, and with it a umask that leaves files and folders group-writable.
std::int64_t OwnGroup(uid_t user) {
  const passwd* account = getpwuid(user);
  if (!account || !account->pw_name) return -1;
  const std::string name = account->pw_name;
  const gid_t gid = account->pw_gid;
  const group* own = getgrgid(gid);
  if (!own || !own->gr_name || name != own->gr_name) return -1;
  for (char** member = own->gr_mem; member && *member; ++member) {
    if (name != *member) return -1;
  }
  return static_cast<std::int64_t>(gid);
}

}  // namespace

StartFileTrust DecideTrust(const TrustFacts& facts) {
  // For root every file of its own would pass as installed, a download as much as a package's file, so root
  // trusts by the mark alone.
  if (facts.user != kRoot && SystemOnly(facts.file)) {
    bool installed = true;
    for (const OwnerAndMode& folder : facts.folders) installed = installed && SystemOnly(folder);
    if (installed) return StartFileTrust::Installed;
  }
  if (facts.file.uid != facts.user) return StartFileTrust::OtherOwner;
  if (WritableByOthers(facts.file, facts.ownGroup)) return StartFileTrust::OthersCanWrite;
  for (const OwnerAndMode& folder : facts.folders) {
    if (!FolderKeepsItsFiles(folder, facts)) return StartFileTrust::OthersCanWrite;
  }
  return (facts.file.mode & S_IXUSR) ? StartFileTrust::Marked : StartFileTrust::Unmarked;
}

StartFileTrust CheckStartFileTrust(const std::string& path) {
  if (path.empty()) return StartFileTrust::Unknown;
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) return StartFileTrust::Unknown;
  std::string at = real.get();
  struct stat info {};
  if (stat(at.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return StartFileTrust::Unknown;

  TrustFacts facts;
  facts.user = static_cast<std::uint32_t>(geteuid());
  facts.ownGroup = OwnGroup(geteuid());
  facts.file = FromStat(info);
  // The path is canonical, so each step up is a real folder, never a link.
  while (at.size() > 1) {
    const std::size_t slash = at.rfind('/');
    at = slash == 0 ? std::string("/") : at.substr(0, slash);
    if (stat(at.c_str(), &info) != 0) return StartFileTrust::Unknown;
    facts.folders.push_back(FromStat(info));
  }
  return DecideTrust(facts);
}

TrustMarkResult SetTrustMark(const std::string& path, bool marked) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {false, std::generic_category().message(errno) + "."};
  const mode_t now = info.st_mode & 07777;
  const mode_t wanted = marked ? (now | S_IXUSR) : (now & ~static_cast<mode_t>(S_IXUSR));
  if (wanted == now) return {true, {}};
  if (chmod(path.c_str(), wanted) != 0) return {false, std::generic_category().message(errno) + "."};
  return {true, {}};
}
