// Control objects bound to the controls of a dialog template.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/window/window.h"

// A control object takes over the template's control with its id when the parent dialog is set up.
class TControl : public TWindow {
 public:
  TControl(TWindow* parent, int resId, TModule* module = nullptr);

  // Hands an owner-draw request to ODADrawEntire, ODASelect or ODAFocus by its itemAction.
  virtual void DrawItem(DRAWITEMSTRUCT& drawInfo);
  bool DrawOwnedItem(DRAWITEMSTRUCT& drawInfo) override;
  virtual void ODADrawEntire(DRAWITEMSTRUCT& drawInfo);
  virtual void ODAFocus(DRAWITEMSTRUCT& drawInfo);
  virtual void ODASelect(DRAWITEMSTRUCT& drawInfo);
};

// What a screen reader hears of one item of a list: its name, a description, and its check mark where it has one.
// Texts are UTF-8 where they are, otherwise read byte by byte as the list shows them.
struct TListItemAccess {
  std::string name;
  std::string description;
  bool checkable = false;
  bool checked = false;
};

// Items are byte strings kept in insertion order (the lists here are never sorted).
class TListBox : public TControl {
 public:
  TListBox(TWindow* parent, int resId, TModule* module = nullptr);

  // How item `index` reads to assistive technology; the item's text unless a list that draws its items otherwise
  // says more.
  virtual TListItemAccess DescribeItem(int index);

  int GetCount();
  // Copies item `index` into `text`; returns its length, or LB_ERR.
  int GetString(std::string& text, int index);
  std::string GetString(int index);
  int GetStringLen(int index);
  // Calls `visit` with each item's text in list order, read in place (valid during the call only).
  void VisitStrings(const std::function<void(std::string_view)>& visit);
  // Calls `rewrite` with each item's text in list order; where it returns true, the item takes the text it put into
  // the string. The selection stays and the list is drawn again once, after the last. Returns the items changed.
  int RewriteStrings(const std::function<bool(std::string_view, std::string&)>& rewrite);
  int AddString(std::string_view text);
  int InsertString(std::string_view text, int index);
  int DeleteString(int index);
  void ClearList();
  int GetSelIndex();
  // Selects without notifying the parent; -1 selects nothing.
  int SetSelIndex(int index);
};

class TComboBox : public TControl {
 public:
  TComboBox(TWindow* parent, int resId, TModule* module = nullptr);

  int GetCount();
  int AddString(std::string_view text);
  // Adds an item shown as `text`, the translation of its English `source`. The dialog's layout measures the
  // English text, so the dialog keeps its size in every language.
  int AddString(std::string_view text, std::string_view source);
  void ClearList();
  int GetSelIndex();
  // Selects without notifying the parent.
  int SetSelIndex(int index);
};
