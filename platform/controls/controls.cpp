/*
 * Turns calls on list and combo box objects into window messages, and splits owner-draw requests
 * by the action they carry. The objects here keep no items or selection of their own: each call
 * asks the window through SendMessage and casts its answer to int. Drawing runs the other way,
 * from DrawOwnedItem through DrawItem to one of the ODA hooks, which a derived control overrides.
 */
#include "platform/controls/controls.h"

#include "platform/controls/list_box_window_p.h"

#include "platform/dialogs/message_box.h"
#include "platform/drawing/gdi.h"
#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"

TControl::TControl(TWindow* parent, int resId, TModule* module) : TWindow(parent, resId, module) {}

bool TControl::DrawOwnedItem(DRAWITEMSTRUCT& drawInfo) {
  DrawItem(drawInfo);
  return true;
}

void TControl::DrawItem(DRAWITEMSTRUCT& drawInfo) {
  switch (drawInfo.itemAction) {
    case ODA_DRAWENTIRE:
      ODADrawEntire(drawInfo);
      break;
    case ODA_SELECT:
      ODASelect(drawInfo);
      break;
    case ODA_FOCUS:
      ODAFocus(drawInfo);
      break;
    default:
      break;
  }
}

// A list box also sends itemID -1, for the focus row of an empty list, so an override must check
// it before fetching the item's text.
void TControl::ODADrawEntire(DRAWITEMSTRUCT&) {}
void TControl::ODAFocus(DRAWITEMSTRUCT&) {}
void TControl::ODASelect(DRAWITEMSTRUCT&) {}

TListBox::TListBox(TWindow* parent, int resId, TModule* module) : TControl(parent, resId, module) {}

TListItemAccess TListBox::DescribeItem(int index) {
  TListItemAccess access;
  access.name = GetString(index);
  return access;
}

int TListBox::GetCount() { return static_cast<int>(SendMessage(LB_GETCOUNT)); }

int TListBox::GetString(std::string& text, int index) {
  return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), TextParam(&text)));
}

// A bad index leaves `text` untouched, so the result is empty, just as for an empty item.
std::string TListBox::GetString(int index) {
  std::string text;
  GetString(text, index);
  return text;
}

int TListBox::GetStringLen(int index) {
  return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
}

void TListBox::VisitStrings(const std::function<void(std::string_view)>& visit) {
  SendMessage(LB_VISITSTRINGS, 0, reinterpret_cast<LPARAM>(&visit));
}

// The window hands the same string to every call, so `rewrite` must assign its text: appending
// would add to what an earlier item left there.
int TListBox::RewriteStrings(const std::function<bool(std::string_view, std::string&)>& rewrite) {
  return static_cast<int>(SendMessage(LB_REWRITESTRINGS, 0, reinterpret_cast<LPARAM>(&rewrite)));
}

int TListBox::AddString(std::string_view text) {
  const std::string bytes(text);
  return static_cast<int>(SendMessage(LB_ADDSTRING, 0, TextParam(&bytes)));
}

// Index -1 appends; otherwise 0 up to the count is accepted, and anything else returns LB_ERR.
int TListBox::InsertString(std::string_view text, int index) {
  const std::string bytes(text);
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(&bytes)));
}

int TListBox::DeleteString(int index) {
  return static_cast<int>(SendMessage(LB_DELETESTRING, static_cast<WPARAM>(index)));
}
void TListBox::ClearList() { SendMessage(LB_RESETCONTENT); }
int TListBox::GetSelIndex() { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
// Clearing with -1 also returns LB_ERR, so that result alone does not mean failure.
int TListBox::SetSelIndex(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }

TComboBox::TComboBox(TWindow* parent, int resId, TModule* module) : TControl(parent, resId, module) {}

int TComboBox::GetCount() { return static_cast<int>(SendMessage(CB_GETCOUNT)); }

int TComboBox::AddString(std::string_view text) {
  const std::string bytes(text);
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, TextParam(&bytes)));
}

int TComboBox::AddString(std::string_view text, std::string_view source) {
  const int index = AddString(text);
  // A failed add records no source text.
  if (QWidget* widget = WidgetOf(HWindow); widget && index >= 0) {
    QStringList sources = widget->property(kLayoutTextsProperty).toStringList();
    sources.append(DecodeBytes(source));
    widget->setProperty(kLayoutTextsProperty, sources);
  }
  return index;
}

void TComboBox::ClearList() { SendMessage(CB_RESETCONTENT); }
int TComboBox::GetSelIndex() { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int TComboBox::SetSelIndex(int index) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}
