/*
 * Both calls refuse an empty path outright; the check follows symbolic links and asks for search
 * permission on the folder.
 */
#include "platform/shell/directory.h"

#include <sys/stat.h>
#include <unistd.h>

bool SetCurrentDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

bool CanEnterDirectory(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(path.c_str(), X_OK) == 0;
}
