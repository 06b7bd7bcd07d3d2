#include "platform/desktop/recovery_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

}  // namespace

std::string RecoveryCopyPath(const std::string& startFile) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(PathHash(startFile)));
  return Folder() + "/recovery-" + name + ".STR";
}

Result WriteRecoveryCopy(const std::string& startFile, std::string_view bytes) {
  if (const int error = MakeFolders(Folder()); error != 0)
    return {false, Folder() + ": " + std::generic_category().message(error) + "."};
  std::string content(kMagic);
  content += std::to_string(startFile.size()) + "\n" + startFile;
  content += bytes;
  return WriteWholeFile(RecoveryCopyPath(startFile), content);
}

std::optional<RecoveryCopy> ReadRecoveryCopy(const std::string& startFile) {
  const std::string path = RecoveryCopyPath(startFile);
  const FileReadResult file = ReadWholeFile(path);
  if (!file.ok) return std::nullopt;
  const std::string_view bytes = file.bytes;
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  const std::size_t newline = bytes.find('\n', kMagic.size());
  if (newline == std::string_view::npos) return std::nullopt;
  const std::string length(bytes.substr(kMagic.size(), newline - kMagic.size()));
  if (length != std::to_string(startFile.size())) return std::nullopt;
  if (bytes.substr(newline + 1, startFile.size()) != startFile) return std::nullopt;
  RecoveryCopy copy;
  copy.bytes = std::string(bytes.substr(newline + 1 + startFile.size()));
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) copy.keptAt = info.st_mtim.tv_sec;
  return copy;
}

void RemoveRecoveryCopy(const std::string& startFile) {
  // Only a copy that is this file's own: another path with the same hash keeps its copy.
  if (ReadRecoveryCopy(startFile)) (void)unlink(RecoveryCopyPath(startFile).c_str());
}
