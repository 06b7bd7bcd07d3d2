#include "platform/shell/directory.h"

#include <unistd.h>

bool SetCurrentDirectory(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }
