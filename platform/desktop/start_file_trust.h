// Whether a Start File marked AutoRun may start its entries by itself, and the mark that says the user trusts it.
//
// A file is trusted when it is the user's own and marked executable for its owner (u+x), as a list the user makes
// and saves with AutoRun is, or when it lies in a folder only the system can write (an installed set). The mark
// counts only where nobody else can change the file or swap it: a file that others may write, or that lies in a
// folder others may write, is never trusted by its mark alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class StartFileTrust {
  // The user's own, marked executable, and nobody else can change it.
  Marked,
  // Root owns it and every folder up to the root, and none of them is writable by a group or others.
  Installed,
  // The user's own and nobody else can change it, but it carries no mark: marking it trusts it.
  Unmarked,
  // Another user owns it.
  OtherOwner,
  // Another user can write the file or one of its folders (or owns one of its folders).
  OthersCanWrite,
  // Its owner and permissions could not be read.
  Unknown,
};

inline bool IsTrusted(StartFileTrust trust) {
  return trust == StartFileTrust::Marked || trust == StartFileTrust::Installed;
}

// Owner and permissions of one file or folder, as stat gives them.
struct OwnerAndMode {
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::uint32_t mode = 0;
};

// What the decision is made from: who asks, the file itself, and its folders from the nearest up to the root.
struct TrustFacts {
  std::uint32_t user = 0;
  // The user's private group (a group of the user's name that holds nobody else), whose write permission is the
  // user's own; -1 when the user has none.
  std::int64_t ownGroup = -1;
  OwnerAndMode file;
  std::vector<OwnerAndMode> folders;
};

StartFileTrust DecideTrust(const TrustFacts& facts);

// The trust of the file at `path` for the user running this program. Symbolic links are followed: the file and the
// folders that count are those the link leads to.
StartFileTrust CheckStartFileTrust(const std::string& path);

struct TrustMarkResult {
  bool ok = false;
  // The system's reason, in a sentence; empty when ok.
  std::string error;
};

// Sets or clears the executable bit of the owner of the file at `path` and leaves every other permission as it
// was. A file that already is as asked is not touched.
TrustMarkResult SetTrustMark(const std::string& path, bool marked);
