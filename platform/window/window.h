// Window objects, messages and response tables.
//
// A window object (`TWindow`) owns no widget itself: its handle `HWindow` points at the layer's record of the live
// window. Every message, whether it comes from a Qt event or from SendMessage, enters the object through
// `HandleMessage`, which looks it up in the object's response table and then in its base classes' tables; what no
// table answers goes to `DefaultProcessing`, the native behaviour of the window's class.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/wintypes.h"

class TWindow;
struct TModule;
struct DRAWITEMSTRUCT;

struct TMessage {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  // Set when the caller only asks whether a handler exists (menu enabling); the handler is not called.
  bool probeOnly = false;
};

// One row of a response table: which message (or command, or notification of which control) it answers, and the
// typed call that cracks the message's parameters for the handler.
struct TResponseEntry {
  UINT message;
  UINT id;    // command id or control id; 0 with a plain message
  UINT code;  // notification code of WM_COMMAND; 0 for commands
  void (*dispatch)(TWindow& window, TMessage& msg);
};

using TResponseTable = std::span<const TResponseEntry>;

// Answers `msg` from `table` when a row matches. Returns whether one did.
bool DispatchResponse(TWindow& window, TResponseTable table, TMessage& msg);

namespace response_detail {
template <class M>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
  using type = C;
};
template <auto Handler>
using ClassOf = typename MemberClass<decltype(Handler)>::type;
template <auto Handler>
ClassOf<Handler>& Self(TWindow& w) {
  return static_cast<ClassOf<Handler>&>(w);
}
TPoint PointOf(LPARAM lParam);
uint CtlColorType(HWND control);
}  // namespace response_detail

// What a menu asks of a command before it shows its item: whether the item is enabled and, for an item that shows
// a check mark, whether it is checked. An enabler handler sets them; a command without one is enabled when it has a
// handler on the route.
struct TCommandEnabler {
  UINT Id = 0;
  bool Enabled = true;
  // Unset for an item without a check mark.
  std::optional<bool> Checked;

  void Enable(bool enable = true) { Enabled = enable; }
  void SetCheck(bool checked) { Checked = checked; }
};

// Asks a window's enabler of the command in wParam; lParam points at the TCommandEnabler to fill in.
constexpr UINT WM_COMMAND_ENABLE = 0x7F00;

// Entry makers. Each one names the message it answers and how its handler is called.

// A command (menu item, button click, accelerator): `void Handler()`.
template <auto Handler>
constexpr TResponseEntry EvCommand(UINT id) {
  return {WM_COMMAND, id, 0, [](TWindow& w, TMessage&) { (response_detail::Self<Handler>(w).*Handler)(); }};
}

// The enabler of a command: `void Handler(TCommandEnabler& enabler)`.
template <auto Handler>
constexpr TResponseEntry EvCommandEnable(UINT id) {
  return {WM_COMMAND_ENABLE, id, 0, [](TWindow& w, TMessage& m) {
            (response_detail::Self<Handler>(w).*Handler)(*reinterpret_cast<TCommandEnabler*>(m.lParam));
          }};
}

// A control's notification to its parent: `void Handler()`.
template <auto Handler>
constexpr TResponseEntry EvNotify(UINT code, UINT id) {
  return {WM_COMMAND, id, code, [](TWindow& w, TMessage&) { (response_detail::Self<Handler>(w).*Handler)(); }};
}

// Mouse messages: `void Handler(uint modKeys, TPoint& point)`.
template <auto Handler>
constexpr TResponseEntry EvMouse(UINT message) {
  return {message, 0, 0, [](TWindow& w, TMessage& m) {
            TPoint p = response_detail::PointOf(m.lParam);
            (response_detail::Self<Handler>(w).*Handler)(static_cast<uint>(m.wParam), p);
          }};
}

// WM_CTLCOLOR: `HBRUSH Handler(HDC dc, HWND control, uint ctlType)`.
template <auto Handler>
constexpr TResponseEntry EvCtlColor() {
  return {WM_CTLCOLOR, 0, 0, [](TWindow& w, TMessage& m) {
            const HWND control = reinterpret_cast<HWND>(m.lParam);
            m.result = reinterpret_cast<LRESULT>((response_detail::Self<Handler>(w).*Handler)(
                reinterpret_cast<HDC>(m.wParam), control, response_detail::CtlColorType(control)));
          }};
}

// WM_SETCURSOR: `bool Handler(HWND cursorWindow, uint hitTest, uint mouseMsg)`.
template <auto Handler>
constexpr TResponseEntry EvSetCursor() {
  return {WM_SETCURSOR, 0, 0, [](TWindow& w, TMessage& m) {
            m.result = (response_detail::Self<Handler>(w).*Handler)(reinterpret_cast<HWND>(m.wParam),
                                                                    LOWORD(static_cast<std::uintptr_t>(m.lParam)),
                                                                    HIWORD(static_cast<std::uintptr_t>(m.lParam)));
          }};
}

// WM_DROPFILES: `void Handler(HDROP drop)`.
template <auto Handler>
constexpr TResponseEntry EvDropFiles() {
  return {WM_DROPFILES, 0, 0, [](TWindow& w, TMessage& m) {
            (response_detail::Self<Handler>(w).*Handler)(reinterpret_cast<HDROP>(m.wParam));
          }};
}

// A message without parameters: `void Handler()` (WM_NCPAINT, ...).
template <auto Handler>
constexpr TResponseEntry EvPlain(UINT message) {
  return {message, 0, 0, [](TWindow& w, TMessage&) { (response_detail::Self<Handler>(w).*Handler)(); }};
}

// Any message with its raw parameters: `LRESULT Handler(WPARAM, LPARAM)`.
template <auto Handler>
constexpr TResponseEntry EvMessage(UINT message) {
  return {message, 0, 0,
          [](TWindow& w, TMessage& m) { m.result = (response_detail::Self<Handler>(w).*Handler)(m.wParam, m.lParam); }};
}

// The creation attributes of a window.
struct TWindowAttr {
  std::uint32_t Style = 0;
  int Id = 0;
};

class TWindow {
 public:
  explicit TWindow(TWindow* parent = nullptr, int resId = 0, TModule* module = nullptr);
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;
  virtual ~TWindow();

  // The window procedure of the object.
  LRESULT HandleMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Native handling of the message being handled now.
  LRESULT DefaultProcessing();
  // Looks the message up in the response tables; the classes that have a table override it.
  virtual bool Find(TMessage& msg);

  // Creates the window (the classes that have windows of their own override it).
  virtual bool Create();
  virtual void SetupWindow();
  // Asks the children; a window closes only when all of them agree.
  virtual bool CanClose();
  virtual void CloseWindow(int retVal = 0);
  virtual void Destroy(int retVal = 0);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendDlgItemMessage(int childId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  HWND GetDlgItem(int childId) const;

  void SetCaption(std::string_view caption);
  std::string GetCaption() const;
  // Shows the named cursor of the module over the window's own surface (not over its child controls).
  bool SetCursor(TModule* module, const char* cursorName);
  int GetId() const { return Attr.Id; }
  TModule* GetModule() const { return Module; }
  TWindow* ChildWithId(int id) const;
  void SetParent(TWindow* parent);
  const std::vector<TWindow*>& Children() const { return ChildList; }
  // Whether a command with this id has a handler in this object's tables.
  bool HasCommandHandler(UINT id);
  // Asks this object's enabler of the command, if its tables have one; returns whether they did.
  bool EnableCommand(TCommandEnabler& enabler);

  // Default handlers that derived classes call for the native behaviour.
  void EvLButtonDown(uint modKeys, TPoint& point);
  void EvRButtonDown(uint modKeys, TPoint& point);
  void EvRButtonUp(uint modKeys, TPoint& point);
  void EvMouseMove(uint modKeys, TPoint& point);

  // Called by the layer when the window behind HWindow is gone.
  void WindowDestroyed();

  HWND HWindow = nullptr;
  TWindow* Parent = nullptr;
  TWindowAttr Attr;

 protected:
  LRESULT EvDrawItem(WPARAM ctrlId, LPARAM drawItem);
  // A control object draws the item an owner-draw request is about; other windows return false.
  virtual bool DrawOwnedItem(DRAWITEMSTRUCT& drawInfo);

 private:
  static const TResponseEntry Responses[];
  TModule* Module = nullptr;
  std::vector<TWindow*> ChildList;
  TMessage* CurrentMessage = nullptr;
};

// Messages to any window, through its object's window procedure when it has one, synchronously.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message for the window procedure: it is handled once the events already waiting (a paint among them)
// are done, if the window still exists then. FALSE when there is no such window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT SendDlgItemMessage(HWND dialog, int childId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
HWND GetDlgItem(HWND dialog, int childId);
int GetDlgCtrlID(HWND window);

// Text messages of this layer carry byte strings: WM_SETTEXT, LB_ADDSTRING, LB_INSERTSTRING and CB_ADDSTRING take
// a `const std::string*` in lParam; WM_GETTEXT and LB_GETTEXT fill the `std::string*` in lParam.
void SetWindowText(HWND window, std::string_view text);
std::string GetWindowText(HWND window);
void SetDlgItemText(HWND dialog, int childId, std::string_view text);
std::string GetDlgItemText(HWND dialog, int childId);
// The tip a window shows while the pointer rests on it; "" for none.
void SetToolTip(HWND window, std::string_view text);
std::string GetToolTip(HWND window);

template <class T>
LPARAM TextParam(const T* text) {
  return reinterpret_cast<LPARAM>(text);
}
