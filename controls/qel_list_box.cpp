#include "controls/qel_list_box.h"

#include "platform/window/cursors.h"

namespace {

// Hands the parent the hint for the control under the mouse, as a menu would for its items.
void NotifyHint(TWindow* parent, int id) {
  if (!parent) return;
  if (id > 0) {
    parent->HandleMessage(WM_MENUSELECT, static_cast<WPARAM>(id), 0);
  } else {
    // The form of a closed menu.
    parent->HandleMessage(WM_MENUSELECT, 0, 0xFFFF);
  }
  parent->HandleMessage(WM_ENTERIDLE, MSGF_MENU, 0);
}

LPARAM PointParam(const TPoint& point) { return MAKELPARAM(point.x, point.y); }

}  // namespace

const TResponseEntry TQelListBox::Responses[] = {
    EvMouse<&TQelListBox::EvMouseMove>(WM_MOUSEMOVE),
    EvMouse<&TQelListBox::EvRButtonDown>(WM_RBUTTONDOWN),
    EvMouse<&TQelListBox::EvRButtonUp>(WM_RBUTTONUP),
    ::EvSetCursor<&TQelListBox::EvSetCursor>(),
};

TQelListBox::TQelListBox(TWindow* parent, int resId, TModule* module, const char* cursorName)
    : TListBox(parent, resId, module), CursorName(cursorName) {}

TQelListBox::~TQelListBox() {
  if (CursorName) ::DestroyCursor(::LoadCursor(GetModule(), CursorName));
}

bool TQelListBox::Find(TMessage& msg) { return DispatchResponse(*this, Responses, msg) || TListBox::Find(msg); }

void TQelListBox::EvMouseMove(uint, TPoint&) {
  NotifyHint(Parent, GetDlgCtrlID(HWindow));
  DefaultProcessing();
}

// The press goes through this object's table again, so a derived class's left-button handler sees it.
void TQelListBox::EvRButtonDown(uint modKeys, TPoint& point) {
  ::SendMessage(HWindow, WM_LBUTTONDOWN, modKeys, PointParam(point));
}

// Every right release ends a left-button action, whether or not a right press began one.
void TQelListBox::EvRButtonUp(uint modKeys, TPoint& point) {
  DefaultProcessing();
  ::SendMessage(HWindow, WM_LBUTTONUP, modKeys, PointParam(point));
}

bool TQelListBox::EvSetCursor(HWND, uint, uint) {
  if (!CursorName) {
    DefaultProcessing();
  } else {
    ::SetCursor(::LoadCursor(GetModule(), CursorName));
  }
  return true;
}
