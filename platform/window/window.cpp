/*
 * Carries messages to window objects and keeps each object tied to its live window. SendMessage
 * goes to the bound object's HandleMessage or, where there is none, straight to NativeProc;
 * HandleMessage tries the response tables through Find and otherwise calls DefaultProcessing,
 * which reads the message from CurrentMessage and ends in the same NativeProc. An object and its
 * window record point at each other, and either can go first, so whichever side leaves has to
 * clear the other's pointer. Parents own their child objects, and closing or setup walks down that
 * tree.
 */
#include "platform/window/window.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>

#include "platform/desktop/file_types.h"
#include "platform/drawing/gdi.h"
#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"

// Response tables ---------------------------------------------------------------------------------------------

bool DispatchResponse(TWindow& window, TResponseTable table, TMessage& msg) {
  // The first matching row wins, so a second row for the same message, id and code is never
  // reached.
  for (const TResponseEntry& entry : table) {
    if (entry.message != msg.message) continue;
    if (msg.message == WM_COMMAND || msg.message == WM_COMMAND_ENABLE) {
      // Commands and notifications share WM_COMMAND and differ only in the high word: wParam
      // 0x00000067 is command 103 with code 0, while 0x00010067 is control 103 notifying with code
      // 1. Other messages are matched by number alone.
      if (entry.id != LOWORD(msg.wParam) || entry.code != HIWORD(msg.wParam)) continue;
    }
    if (!msg.probeOnly) entry.dispatch(window, msg);
    return true;
  }
  return false;
}

namespace response_detail {

TPoint PointOf(LPARAM lParam) {
  // The int16 casts keep the sign, since a point can lie left of or above the window: a low word
  // of 0xFFFB becomes -5, not 65531.
  const auto v = static_cast<std::uintptr_t>(lParam);
  return {static_cast<int16>(LOWORD(v)), static_cast<int16>(HIWORD(v))};
}

uint CtlColorType(HWND control) { return control ? control->ctlColorType : CTLCOLOR_DLG; }

}  // namespace response_detail

// TWindow -----------------------------------------------------------------------------------------------------

const TResponseEntry TWindow::Responses[] = {
    EvMessage<&TWindow::EvDrawItem>(WM_DRAWITEM),
};

TWindow::TWindow(TWindow* parent, int resId, TModule* module) : Parent(parent), Module(module) {
  Attr.Id = resId;
  if (Parent) Parent->ChildList.push_back(this);
}

TWindow::~TWindow() {
  // Children are owned by their parent object.
  while (!ChildList.empty()) {
    // The child is unlinked from both sides before the delete; otherwise its own destructor would
    // go back to erase itself from this list.
    TWindow* child = ChildList.back();
    ChildList.pop_back();
    child->Parent = nullptr;
    delete child;
  }
  if (Parent) std::erase(Parent->ChildList, this);
  // The window can outlive its object; with the link cleared, later messages go to the native
  // procedure instead of a deleted object.
  if (HWindow) HWindow->object = nullptr;
}

LRESULT TWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  TMessage msg{message, wParam, lParam};
  // A handler may send this same window another message before it returns. Restoring the outer
  // message afterwards lets the handler still call DefaultProcessing for its own one.
  TMessage* previous = CurrentMessage;
  CurrentMessage = &msg;
  if (!Find(msg)) msg.result = DefaultProcessing();
  CurrentMessage = previous;
  return msg.result;
}

LRESULT TWindow::DefaultProcessing() {
  // Outside a message, or once Destroy has cleared the handle, there is nothing to forward and the
  // result is 0.
  if (!HWindow || !CurrentMessage || !HWindow->native) return 0;
  return HWindow->native->NativeProc(CurrentMessage->message, CurrentMessage->wParam, CurrentMessage->lParam);
}

bool TWindow::Find(TMessage& msg) { return DispatchResponse(*this, Responses, msg); }

bool TWindow::Create() { return HWindow != nullptr; }

// Changes only the object tree, not the parent kept in the window's record. The object moves to
// the end of the new parent's list, even when the parent is the same.
void TWindow::SetParent(TWindow* parent) {
  if (Parent) std::erase(Parent->ChildList, this);
  Parent = parent;
  if (Parent) Parent->ChildList.push_back(this);
}

void TWindow::SetupWindow() {
  for (TWindow* child : ChildList) {
    if (child->HWindow) child->SetupWindow();
  }
}

bool TWindow::CanClose() {
  // Children without a window are not asked, and the first refusal ends the round, so later
  // children may not hear of it.
  return std::all_of(ChildList.begin(), ChildList.end(), [](TWindow* c) { return !c->HWindow || c->CanClose(); });
}

void TWindow::CloseWindow(int retVal) {
  if (CanClose()) Destroy(retVal);
}

void TWindow::Destroy(int) {
  if (!HWindow) return;
  // The widget is fetched first because the handle is cleared next. With both links gone, messages
  // caused by hiding no longer reach the object.
  QWidget* widget = WidgetOf(HWindow);
  HWindow->object = nullptr;
  HWindow = nullptr;
  if (widget) {
    widget->hide();
    // The call may come from inside one of the widget's own events, so its deletion waits for the
    // event loop.
    widget->deleteLater();
  }
}

void TWindow::WindowDestroyed() { HWindow = nullptr; }

LRESULT TWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessage(HWindow, message, wParam, lParam);
}

LRESULT TWindow::SendDlgItemMessage(int childId, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessage(HWindow, childId, message, wParam, lParam);
}

HWND TWindow::GetDlgItem(int childId) const { return ::GetDlgItem(HWindow, childId); }

void TWindow::SetCaption(std::string_view caption) {
  if (HWindow) SetWindowText(HWindow, caption);
}

std::string TWindow::GetCaption() const { return HWindow ? GetWindowText(HWindow) : std::string(); }

// Searches direct children only and returns the first with this id.
TWindow* TWindow::ChildWithId(int id) const {
  for (TWindow* child : ChildList) {
    if (child->Attr.Id == id) return child;
  }
  return nullptr;
}

bool TWindow::DrawOwnedItem(DRAWITEMSTRUCT&) { return false; }

bool TWindow::HasCommandHandler(UINT id) {
  TMessage msg{WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0};
  msg.probeOnly = true;
  return Find(msg);
}

bool TWindow::EnableCommand(TCommandEnabler& enabler) {
  // Unlike the probe above, this runs the handler, which writes its answer into the caller's
  // enabler.
  TMessage msg{WM_COMMAND_ENABLE, MAKEWPARAM(static_cast<int>(enabler.Id), 0), reinterpret_cast<LPARAM>(&enabler)};
  return Find(msg);
}

// These defaults forward the original message, so a handler's changes to the point have no effect
// on native processing.
void TWindow::EvLButtonDown(uint, TPoint&) { DefaultProcessing(); }
void TWindow::EvRButtonDown(uint, TPoint&) { DefaultProcessing(); }
void TWindow::EvRButtonUp(uint, TPoint&) { DefaultProcessing(); }
void TWindow::EvMouseMove(uint, TPoint&) { DefaultProcessing(); }

// The parent hands an owner-draw request to the object of the control it is about.
LRESULT TWindow::EvDrawItem(WPARAM ctrlId, LPARAM drawItem) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(drawItem);
  if (TWindow* child = ChildWithId(static_cast<int>(ctrlId))) {
    if (child->DrawOwnedItem(*dis)) return TRUE;
  }
  return DefaultProcessing();
}

// Free functions ------------------------------------------------------------------------------------------------

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (TNativeWindow* native = TNativeWindow::FromWidget(top))
        ::SendMessage(native->Handle(), message, wParam, lParam);
    }
    RealiseSystemBroadcast(message, wParam, lParam);
    return 0;
  }
  if (!window || !window->native) return 0;
  if (window->object) return window->object->HandleMessage(message, wParam, lParam);
  return window->native->NativeProc(message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return FALSE;
  // The window may be gone by the time the timer fires, so its handle is looked up afresh then.
  // Whatever lParam points at is not copied and must live until delivery.
  const QPointer<QWidget> alive(widget);
  QTimer::singleShot(0, widget, [alive, message, wParam, lParam] {
    if (HWND target = alive ? HandleOfWidget(alive) : nullptr) ::SendMessage(target, message, wParam, lParam);
  });
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int childId) {
  return dialog && dialog->native ? dialog->native->ChildById(childId) : nullptr;
}

LRESULT SendDlgItemMessage(HWND dialog, int childId, UINT message, WPARAM wParam, LPARAM lParam) {
  // An unknown child id gives a null handle, for which SendMessage returns 0.
  return SendMessage(GetDlgItem(dialog, childId), message, wParam, lParam);
}

int GetDlgCtrlID(HWND window) { return window ? window->id : 0; }

void SetWindowText(HWND window, std::string_view text) {
  // The receiver expects a std::string pointer; a local copy is enough because the send is
  // synchronous.
  const std::string bytes(text);
  SendMessage(window, WM_SETTEXT, 0, TextParam(&bytes));
}

std::string GetWindowText(HWND window) {
  std::string text;
  SendMessage(window, WM_GETTEXT, 0, TextParam(&text));
  return text;
}

void SetDlgItemText(HWND dialog, int childId, std::string_view text) {
  SetWindowText(GetDlgItem(dialog, childId), text);
}
std::string GetDlgItemText(HWND dialog, int childId) { return GetWindowText(GetDlgItem(dialog, childId)); }

void SetToolTip(HWND window, std::string_view text) {
  if (QWidget* widget = WidgetOf(window)) widget->setToolTip(DecodeBytes(text));
}

std::string GetToolTip(HWND window) {
  QWidget* widget = WidgetOf(window);
  return widget ? widget->toolTip().toStdString() : std::string();
}
