// Basic types, message numbers and constants of the windowing layer.
//
// The values are the classic Windows ones so that code written against them reads and behaves as documented;
// WPARAM and LPARAM are pointer-sized.
#pragma once

#include <cstdint>

using UINT = unsigned int;
using uint = unsigned int;
using BOOL = int;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;

// BOOL is a plain int, so a condition takes each non-zero value as true, while a comparison with
// TRUE matches 1 alone.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Handles are opaque pointers to the layer's records.
struct TWindowRecord;
using HWND = TWindowRecord*;
class TDeviceContext;
using HDC = TDeviceContext*;
struct TBrushRecord;
using HBRUSH = TBrushRecord*;
struct TDropRecord;
using HDROP = TDropRecord*;
struct TCursorRecord;
using HCURSOR = TCursorRecord*;

// The result is unsigned: a coordinate of -5 packed into the low word comes back as 65531, and
// needs a cast to int16 to be -5 again.
constexpr uint16 LOWORD(std::uintptr_t v) { return static_cast<uint16>(v & 0xFFFF); }
// Shifts before masking, so bits above the low 32 of a pointer-sized value are dropped. For
// 0x03000065 this gives 0x0300 (EN_CHANGE), and LOWORD gives 101.
constexpr uint16 HIWORD(std::uintptr_t v) { return static_cast<uint16>((v >> 16) & 0xFFFF); }
// Both halves are masked first, or the sign bits of a negative lo would overwrite hi: (-1, 2)
// gives 0x0002FFFF. The shift is done unsigned, so a hi with its top bit set is well defined.
constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(hi & 0xFFFF) << 16) | static_cast<std::uint32_t>(lo & 0xFFFF));
}
// Only 16 bits of a command number survive, so numbers must stay below 65536. A menu command has 0
// in the high word, the same as BN_CLICKED.
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(MAKELPARAM(lo, hi)); }
// Red is in the lowest byte, not the highest: RGB(255, 128, 0) is 0x000080FF. Channels wrap rather
// than clamp, so 256 becomes 0.
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

struct TPoint {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const TPoint&) const = default;
};

// Right and bottom are exclusive.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // No edge is sorted, so a rectangle with right less than left has a negative width. From left 10
  // to right 30 the width is 20, covering columns 10 to 29.
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  // Two rectangles that share an edge never both contain a point on it, and an empty or inverted
  // one contains none.
  constexpr bool Contains(TPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // Compares the edges, not the area: two empty rectangles at different places are unequal.
  constexpr bool operator==(const TRect&) const = default;
};

// Window messages.
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_CLOSE = 0x0010;
// Sent to the main window's client when the session ends with nobody at the window: wParam TRUE, lParam the
// cause (SessionEndCause in platform/application/application.h). Nothing may ask; the program ends after it,
// except where the session manager only asks for the data to be saved first.
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_DROPFILES = 0x0233;
// Messages a program defines for itself are numbered from here up; a lower number could collide
// with a system message.
constexpr UINT WM_USER = 0x0400;

// Modifier keys in the wParam of mouse messages.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

// Notification codes carried in the high word of WM_COMMAND's wParam.
constexpr UINT BN_CLICKED = 0;
constexpr UINT EN_CHANGE = 0x0300;
// Equal to CBN_SELCHANGE, so the code alone does not tell a list box from a combo box; the
// control's number in the low word must be looked at too.
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT CBN_SELCHANGE = 1;

// Button messages.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

// Edit messages.
constexpr UINT EM_LIMITTEXT = 0x00C5;

// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_INITSTORAGE = 0x01A8;
// Index 0 is a valid item, so failure has to be tested as a negative result, not as zero.
constexpr LRESULT LB_ERR = -1;

// Combo box messages.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr LRESULT CB_ERR = -1;

// Owner drawing.
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
// State bits, a different set from the ODA_ actions above: the value 1 occurs in both, and focus
// is 0x0010 here but 0x0004 there.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_FOCUS = 0x0010;

// Control types of WM_CTLCOLOR (high word of lParam).
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_STATIC = 6;

// Hit-test codes and menu hint constants.
constexpr UINT HTCAPTION = 2;
constexpr UINT HTCLIENT = 1;
constexpr UINT MSGF_MENU = 2;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
// Unlike SW_SHOWMINIMIZED, this makes TFrameWindow::Show ask for a window that does not take the
// activation.
constexpr int SW_SHOWMINNOACTIVE = 7;

// Message boxes.
constexpr UINT MB_OK = 0x0000;
// The button set is a number in the low four bits, not a group of flags: 3 is yes, no and cancel,
// not a mixture of 1 and 2.
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
// Shares bits with the stop and question icons (0x10 | 0x20), so the icon must be masked out with
// 0xF0 and compared whole.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Window styles that the frame's creation style clears.
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// When this is missing from the style, TFrameWindow::Create fixes the frame at its size hint.
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
// Two bits, so a test for it has to compare the masked value with WS_CAPTION; non-zero is not
// enough.
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
// Comes to 0x00CF0000. TFrameWindow starts from this, and clearing a box bit before Create leaves
// that button out.
constexpr std::uint32_t WS_OVERLAPPEDWINDOW = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// System colours and stock objects.
constexpr int COLOR_BTNFACE = 15;
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// Background modes, not stock objects, although the numbers overlap with the brushes above.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Common dialog flags.
constexpr std::uint32_t OFN_OVERWRITEPROMPT = 0x0002;
constexpr std::uint32_t OFN_HIDEREADONLY = 0x0004;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x1000;
constexpr std::uint32_t OFN_CREATEPROMPT = 0x2000;

// Broadcast target.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(0xFFFF);

// Results of the start calls: below 32 is an error.
constexpr unsigned ERROR_FILE_NOT_FOUND = 2;
constexpr unsigned ERROR_PATH_NOT_FOUND = 3;
constexpr unsigned ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr unsigned ERROR_ACCESS_DENIED = 5;
constexpr unsigned ERROR_BAD_FORMAT = 11;
// The highest error here, just under the limit: a result of 32 or more means the start succeeded.
constexpr unsigned SE_ERR_NOASSOC = 31;
