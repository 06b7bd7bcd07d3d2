#include "platform/desktop/recovery_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>

#include "platform/desktop/xdg_dirs.h"

namespace {

// The copy starts with this line and the Start File's path (its length in decimal, a newline, its bytes), then the
// list's bytes.
constexpr std::string_view kMagic = "Tarvo recovery copy 1\n";

std::string Folder() { return UserStateFolder() + "/tarvo"; }

// FNV-1a, 64 bits: a stable name for a path of any length and bytes.
std::uint64_t PathHash(std::string_view path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

// Makes `folder` and the folders above it that are missing, private to the user; 0 or the errno.
int MakeFolders(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  const std::size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    if (const int error = MakeFolders(folder.substr(0, slash)); error != 0) return error;
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

// The name a Start File's copy is kept under: its real path where it has one, so a file opened through a link one
// time and by its own name the next finds its copy; a file that is gone, or none, keeps the path it was given.
std::string KeyOf(const std::string& startFile) {
  if (startFile.empty()) return startFile;
  std::unique_ptr<char, decltype(&std::free)> real(realpath(startFile.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : startFile;
}

std::string CopyPathFor(const std::string& key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(PathHash(key)));
  return Folder() + "/recovery-" + name + ".STR";
}

// The copy kept under `key`, when it is that key's own.
std::optional<RecoveryCopy> ReadCopyOf(const std::string& key) {
  const std::string path = CopyPathFor(key);
  const FileReadResult file = ReadWholeFile(path);
  if (!file.ok) return std::nullopt;
  const std::string_view bytes = file.bytes;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  const std::size_t newline = bytes.find('\n', kMagic.size());
  if (newline == std::string_view::npos) return std::nullopt;
  const std::string length(bytes.substr(kMagic.size(), newline - kMagic.size()));
  if (length != std::to_string(key.size())) return std::nullopt;
  if (bytes.substr(newline + 1, key.size()) != key) return std::nullopt;
  RecoveryCopy copy;
  copy.bytes = std::string(bytes.substr(newline + 1 + key.size()));
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) copy.keptAt = info.st_mtim.tv_sec;
  return copy;
}

}  // namespace

std::string RecoveryCopyPath(const std::string& startFile) { return CopyPathFor(KeyOf(startFile)); }

Result WriteRecoveryCopy(const std::string& startFile, std::string_view bytes) {
  const std::string key = KeyOf(startFile);
  if (const int error = MakeFolders(Folder()); error != 0)
    return {false, Folder() + ": " + std::generic_category().message(error) + "."};
  std::string content(kMagic);
  content += std::to_string(key.size()) + "\n" + key;
  content += bytes;
  return WriteWholeFile(CopyPathFor(key), content);
}

std::optional<RecoveryCopy> ReadRecoveryCopy(const std::string& startFile) {
  // A copy kept under the name the file was opened by, by a launcher that did not yet look for its real path.
  const std::string key = KeyOf(startFile);
  if (std::optional<RecoveryCopy> copy = ReadCopyOf(key)) return copy;
  return key != startFile ? ReadCopyOf(startFile) : std::nullopt;
}

void RemoveRecoveryCopy(const std::string& startFile) {
  // Only a copy that is this file's own: another path with the same hash keeps its copy.
  for (const std::string& key : {KeyOf(startFile), startFile}) {
    if (ReadCopyOf(key)) (void)unlink(CopyPathFor(key).c_str());
  }
}
