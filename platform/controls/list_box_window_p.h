// The native list box: owner-drawn, fixed item height, single selection, strings kept in insertion order.
#pragma once

#include <QWidget>
#include <cstdint>

#include "platform/base/wintypes.h"

// Creates the list box window of a dialog template control as a child of `parent` (the dialog's widget), with the
// parent window `parentHandle` receiving its notifications and WM_DRAWITEM requests. `style` holds the template's
// style bits (LBS_*, WS_VSCROLL, WS_BORDER ...). The caller places it (setGeometry) and shows it.
QWidget* CreateListBoxWindow(QWidget* parent, HWND parentHandle, int id, std::uint32_t style);
