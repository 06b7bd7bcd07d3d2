// The process's current directory.
#pragma once

#include <string>

// Makes `path` the current directory; false (and nothing changed) when it cannot be entered or is empty.
bool SetCurrentDirectory(const std::string& path);

// Whether SetCurrentDirectory(path) would succeed: `path` names a folder we may enter. Nothing is changed.
bool CanEnterDirectory(const std::string& path);
