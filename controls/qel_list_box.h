// The list box under the launcher's list of programs: the right button acts as the left one, every mouse move is
// reported to the parent as a menu hint carrying the control's id, and an optional cursor shows over it.
#pragma once

#include "platform/controls/controls.h"

class TQelListBox : public TListBox {
 public:
  // Takes over the parent dialog's control `resId` when the dialog is set up. `cursorName` (may be null) belongs to
  // the caller.
  TQelListBox(TWindow* parent, int resId, TModule* module, const char* cursorName);
  ~TQelListBox() override;

  bool Find(TMessage& msg) override;

  // Virtual so that a derived list can change what the right button does.
  virtual void EvRButtonDown(uint modKeys, TPoint& point);
  virtual void EvRButtonUp(uint modKeys, TPoint& point);

  void EvMouseMove(uint modKeys, TPoint& point);
  bool EvSetCursor(HWND hWndCursor, uint hitTest, uint mouseMsg);

  const char* const CursorName;

 private:
  static const TResponseEntry Responses[];
};
