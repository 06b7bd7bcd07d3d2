// What a call that can fail gives back: whether it was done and, when it was not, why, in a sentence the user
// reads (a message box, a line on standard error). The one result type of the layer: a call that gives more back
// derives its result from it.
#pragma once

#include <string>

struct Result {
  bool ok = false;
  // Empty when ok.
  std::string error;
};
