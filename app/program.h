// Program-wide texts set once at entry.
#pragma once

#include <string>

// The program's own full path.
extern std::string ModulePath;
// The Start File named on the command line; "" when there is none.
extern std::string StartFileArg;
