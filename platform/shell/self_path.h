// The program's own file, the one place that reads it.
#pragma once

#include <string>

// The resolved full path of the running executable (symbolic links followed), whatever name it was started by;
// "" when the system does not tell.
std::string SelfPath();
