// show_then_exit PID SHOW STARTUP-ID: asks for a show command and ends at once, as the launcher does after
// "Start all".
#include <cstdlib>

#include "platform/window_state.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  ApplyShowCommand(std::atol(argv[1]), std::atoi(argv[2]), argv[3]);
  return 0;
}
