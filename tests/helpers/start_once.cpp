// Starts the file or command line given as its one argument the way the launcher does (open it, else run it as a
// command line) and ends at once. Exit status 0 when something was started. Tests use it as a launcher that is
// gone while what it started runs on.
#include <cstdio>

#include "platform/shell/shell.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: start_once <file or command line>\n");
    return 2;
  }
  unsigned result = ShellExecute(nullptr, nullptr, argv[1], nullptr, nullptr, SW_SHOWNORMAL);
  if (result < 32) result = WinExec(argv[1], SW_SHOWNORMAL);
  std::printf("%u\n", result);
  return result < 32 ? 1 : 0;
}
