// The question whether to restore the changes to a Start File that were kept in a recovery copy when the session
// ended before they were saved.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"

enum class RecoveryAnswer { Restore, Discard, Later };

// Asks, in a box owned by `owner`, whether the changes to `startFile` ("" for a list that had no file) kept at
// `keptAt` (seconds since the epoch) are restored. Restore and Discard have mnemonics (Alt+R, Alt+D); closing the
// box answers Later, which keeps the copy for the next open. A box answered by a responder (see message_box.h) gets
// the index of the button: 0 Restore, 1 Discard, 2 Later.
RecoveryAnswer AskToRestoreRecoveryCopy(HWND owner, const std::string& startFile, std::int64_t keptAt);
