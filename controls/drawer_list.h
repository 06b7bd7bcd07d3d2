// The owner-draw logic that does not depend on the kind of list: the three owner-draw requests mapped onto one
// drawing operation with a draw state, and the painter of an item's text area.
#pragma once

#include <string>

#include "platform/drawing/gdi.h"

enum TDrawState : int {
  dsPlain = 0,     // neither selected nor focused
  dsFocus = 1,     // focused, not selected
  dsSelected = 2,  // selected, focused or not
};

// A mix-in for list controls. ODADrawEntire, ODAFocus and ODASelect have the names and signatures of TControl's
// owner-draw operations, so a class deriving from both overrides each pair with one function.
class DrawerList {
 public:
  DrawerList() = default;
  DrawerList(const DrawerList&) = delete;
  DrawerList& operator=(const DrawerList&) = delete;
  virtual ~DrawerList() = default;

  // What part of the item text is shown; changes the text in place.
  virtual void FilterText(std::string& text);
  virtual void SetItemColors(DRAWITEMSTRUCT& drawInfo);
  virtual void DrawEntry(DRAWITEMSTRUCT& drawInfo, int state);
  // Paints the text area (the record's rcItem): background, frame, the text cut to fit, focus rectangle. The text
  // is cut in place.
  virtual void DrawItemText(DRAWITEMSTRUCT& drawInfo, int state, std::string& text);
  virtual void ODADrawEntire(DRAWITEMSTRUCT& drawInfo);
  virtual void ODAFocus(DRAWITEMSTRUCT& drawInfo);
  virtual void ODASelect(DRAWITEMSTRUCT& drawInfo);

 protected:
  // The dotted focus rectangle one pixel inside the item rectangle, when `force` or the item has the focus.
  void DrawItemFocus(DRAWITEMSTRUCT& drawInfo, bool force);
};
