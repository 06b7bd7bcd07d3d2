// The process's current directory.
#pragma once

#include <string>

// Makes `path` the current directory; false (and nothing changed) when it cannot be entered or is empty.
bool SetCurrentDirectory(const std::string& path);
