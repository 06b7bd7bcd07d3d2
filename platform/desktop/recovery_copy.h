// Recovery copies: the unsaved list of a Start File, kept when the session ended with nobody there to confirm a
// save, until the next open of that file restores or discards it. They live under $XDG_STATE_HOME/tarvo/, one per
// Start File, named after a hash of the file's path and holding that path, so that another file never takes one
// that is not its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop/atomic_file.h"

// Where the recovery copy of the Start File at `startFile` (a whole path; "" for a list never saved) is kept. A
// file has one copy by whatever name it is opened, a link's included.
std::string RecoveryCopyPath(const std::string& startFile);

// Keeps `bytes`, the list as a Start File would hold it, as the recovery copy of `startFile`, replacing an older
// one; the folder is made (private to the user) where it is missing.
Result WriteRecoveryCopy(const std::string& startFile, std::string_view bytes);

struct RecoveryCopy {
  std::string bytes;
  // When it was kept, in seconds since the epoch.
  std::int64_t keptAt = 0;
};

// The recovery copy of `startFile`, when there is one that is its own.
std::optional<RecoveryCopy> ReadRecoveryCopy(const std::string& startFile);

// Removes the recovery copy of `startFile`; nothing happens where there is none.
void RemoveRecoveryCopy(const std::string& startFile);
