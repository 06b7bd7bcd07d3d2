#include "platform/window_state.h"

void ApplyShowCommand(long, int, const std::string&) {}
