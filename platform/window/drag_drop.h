// Files dropped on a window from the file manager.
#pragma once

#include "platform/base/wintypes.h"

// Lets the window take local files dropped on it (text/uri-list); each drop arrives as WM_DROPFILES with the drop
// in wParam.
void DragAcceptFiles(HWND window, BOOL accept);
// With index 0xFFFF: the number of files. With no buffer: the length of file `index` without its terminator.
// Otherwise copies at most size - 1 bytes of the path and a terminator, and returns the bytes copied.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);
// Releases the drop.
void DragFinish(HDROP drop);
