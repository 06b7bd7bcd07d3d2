// The native windows of the standard controls of a dialog template. Internal to platform/.
#pragma once

#include <QWidget>

#include "platform/base/wintypes.h"
#include "platform/window/resource.h"

// Creates the control's window as a child of `parent`, placed at `geometry` (pixels) and not yet shown.
QWidget* CreateControlWindow(const TControlTemplate& control, QWidget* parent, HWND parentHandle,
                             const QRect& geometry);
