// show_then_exit PID SHOW STARTUP-ID [PID SHOW STARTUP-ID ...]: asks for each show command in turn and ends at
// once, as the launcher does after "Start all".
#include <cstdlib>

#include "platform/shell/window_state.h"

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 1) % 3 != 0) return 2;
  for (int i = 1; i + 2 < argc; i += 3) ApplyShowCommand(std::atol(argv[i]), std::atoi(argv[i + 1]), argv[i + 2]);
  return 0;
}
