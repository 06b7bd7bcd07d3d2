#include "platform/shell/self_path.h"

#include <unistd.h>

#include <string>

std::string SelfPath() {
  // A path may be longer than any fixed buffer; grow until readlink no longer fills it.
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}
