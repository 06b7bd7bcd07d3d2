// The native list box: owner-drawn, fixed item height, single selection, strings kept in insertion order.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

// Creates the list box window of a dialog template control as a child of `parent` (the dialog's widget), with the
// parent window `parentHandle` receiving its notifications and WM_DRAWITEM requests. `style` holds the template's
// style bits (LBS_*, WS_VSCROLL, WS_BORDER ...). The caller places it (setGeometry) and shows it.
QWidget* CreateListBoxWindow(QWidget* parent, HWND parentHandle, int id, std::uint32_t style);

// The list box's own messages beyond the native ones: every item read in place (lParam a ListBoxVisit*), and
// every item rewritten in one pass (lParam a ListBoxRewrite*), with one repaint after the last.
constexpr UINT LB_VISITSTRINGS = WM_USER + 0x7e01;
constexpr UINT LB_REWRITESTRINGS = WM_USER + 0x7e02;
using ListBoxVisit = std::function<void(std::string_view)>;
// Puts an item's new text into the string and returns true, or returns false to leave the item as it is.
using ListBoxRewrite = std::function<bool(std::string_view, std::string&)>;
