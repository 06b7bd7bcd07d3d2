// Making drops out of Qt drop events. Internal to platform/.
#pragma once

#include <QMimeData>

#include "platform/base/wintypes.h"

// Whether the window accepts dropped files.
bool AcceptsDroppedFiles(HWND window);
// Whether the data holds at least one local file.
bool HoldsLocalFiles(const QMimeData* data);
// Sends WM_DROPFILES with the local files of `data`, in the given order, to `window`, and releases the drop
// afterwards if its handler did not.
void DeliverDrop(HWND window, const QMimeData* data);
