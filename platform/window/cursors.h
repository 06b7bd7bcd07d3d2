// The cursor calls of the classic API, over the module's named cursors.
#pragma once

#include "platform/base/wintypes.h"

struct TModule;

// The module's cursor of that name, or null when it has none. Loading the same name again gives the same handle
// until it is destroyed. A name below 0x10000 is a resource number; the module's cursors have names only.
HCURSOR LoadCursor(TModule* module, const char* name);
// Shows `cursor` (the arrow for null) over the window whose WM_SETCURSOR is being answered. Returns the cursor
// shown before.
HCURSOR SetCursor(HCURSOR cursor);
BOOL DestroyCursor(HCURSOR cursor);
