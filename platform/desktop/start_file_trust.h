// Whether a Start File marked AutoRun may start its entries by itself: the user approved exactly these bytes at
// this path (the user's trust record holds the path and a SHA-256 of the bytes), or the file was installed with
// the system. A change of the bytes by anyone, a move, a copy, an archive or a download gives a file that is not in
// the record. The execute mark, the owner and the groups of a file in a user's folder say nothing.
//
// The file is read once, through one open descriptor, and the trust is decided on the very bytes read, so nothing
// can be swapped between the judgement and the use. Nothing here needs Qt: the paths without a window use it.
//
// The record, $XDG_DATA_HOME/tarvo/trusted-start-files, is text: the first line is "tarvo trust record 1"; each
// further line is one file, 64 lowercase hex digits of the SHA-256 of its bytes, one space, and its absolute path
// with "\\" for a backslash and "\n" for a line break in it. A file that is not exactly that, one written by a
// newer version ("tarvo trust record 2" and up), one that cannot be read, a folder, a file larger than
// kMaxTrustRecordBytes, or one that others can change trusts nothing and is never written over.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

enum class StartFileTrust {
  // These bytes at this path are in the user's trust record.
  Recorded,
  // Under /usr or /etc, root's, and neither the file nor any folder above it can be written by anyone but root.
  Installed,
  // Its path is not in the record: a file copied, moved, unpacked or downloaded here, or never trusted.
  NotRecorded,
  // Its path is in the record with other bytes: the file was changed since the user trusted it.
  Changed,
  // The record cannot be used (see TrustRecord::problem), so it trusts nothing.
  RecordUnusable,
};

inline bool IsTrusted(StartFileTrust trust) {
  return trust == StartFileTrust::Recorded || trust == StartFileTrust::Installed;
}

// The SHA-256 of `bytes` as 64 lowercase hex digits.
std::string ContentHash(std::string_view bytes);

inline constexpr std::uintmax_t kMaxTrustRecordBytes = std::uintmax_t{16} << 20;

struct TrustRecord {
  // Empty when the record can be used (a missing record file is an empty record); otherwise why it cannot, in a
  // sentence, and then it trusts nothing and is not written over.
  std::string problem;
  // Absolute path -> the ContentHash of the bytes the user approved there.
  std::map<std::string, std::string> entries;
};

// The record file of the user running the program: $XDG_DATA_HOME/tarvo/trusted-start-files, read from the
// environment at each call ($HOME/.local/share where XDG_DATA_HOME is unset, empty or not absolute).
std::string TrustRecordPath();

// The record in `bytes`, the content of a record file.
TrustRecord ParseTrustRecord(std::string_view bytes);
// The content of a record file that holds `entries`.
std::string FormatTrustRecord(const std::map<std::string, std::string>& entries);
// The record at `recordPath`; a missing file is an empty record.
TrustRecord ReadTrustRecord(const std::string& recordPath);

// Owner and permissions of one file or folder, as stat gives them.
struct OwnerAndMode {
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
  std::uint32_t mode = 0;
};

// What the trust of a file that was read is decided from.
struct TrustFacts {
  // The absolute path of the file that was read, no link in it.
  std::string path;
  // ContentHash of the bytes that were read.
  std::string hash;
  // The open file itself, and its folders from the nearest up to the root.
  OwnerAndMode file;
  std::vector<OwnerAndMode> folders;
  // The file system it lies on is mounted noexec (a stick, say).
  bool noExec = false;
};

StartFileTrust DecideTrust(const TrustFacts& facts, const TrustRecord& record);

// The trust of the bytes of a Start File that were read once.
struct StartFileJudgement {
  StartFileTrust trust = StartFileTrust::NotRecorded;
  // The absolute path of the file that was read (links resolved), under which trusting it records it; empty where
  // it cannot be had.
  std::string path;
  // ContentHash of the bytes that were read: what trusting it records.
  std::string hash;
  // For RecordUnusable: the record file and why it cannot be used.
  std::string recordPath;
  std::string recordProblem;
};

// A Start File read once, through one descriptor, with what its trust is decided from besides the bytes (their
// hash is taken only when the trust is asked for: a long file that is not marked AutoRun is never hashed).
struct StartFileRead : Result {
  std::string bytes;
  // The path, the file and its folders of the open file; `hash` is empty.
  TrustFacts facts;
};

// Reads the regular file at `path` (links followed) through one descriptor, with the same limits and reasons as
// ReadWholeFile.
StartFileRead ReadStartFileOnce(const std::string& path);
// The trust of the very bytes that were read, against the record at `recordPath`.
StartFileJudgement JudgeStartFile(const StartFileRead& file, const std::string& recordPath = TrustRecordPath());

// Both at once.
struct JudgedStartFile : Result {
  std::string bytes;
  StartFileJudgement judgement;
};
JudgedStartFile ReadJudgedStartFile(const std::string& path, const std::string& recordPath = TrustRecordPath());

// Records `hash` (the ContentHash of what the launcher has just written there, or read and shown) as the trusted
// content of the file at `path`, under its absolute path with links resolved. The record is written with the
// checked atomic writer, and entries of files that no longer exist are dropped then. Where the record is the
// problem, the error names the record file.
Result RecordTrust(const std::string& path, const std::string& hash, const std::string& recordPath = TrustRecordPath());
// Removes the entry of the file at `path`; nothing to remove is no error, nor is a record that cannot be used
// (it trusts nothing).
Result ForgetTrust(const std::string& path, const std::string& recordPath = TrustRecordPath());

// `tarvo --trust FILE`: reads the file once and records those bytes. `path` of the result is the path recorded.
struct TrustedFile : Result {
  std::string path;
};
TrustedFile TrustStartFile(const std::string& path, const std::string& recordPath = TrustRecordPath());
