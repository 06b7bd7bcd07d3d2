// Dialogs built from a dialog template of the module's resources.
#pragma once

#include <string_view>

#include "platform/drawing/gdi.h"
#include "platform/window/window.h"

class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, int resId, TModule* module = nullptr);
  ~TDialog() override;

  // Builds the window and its controls from the template, binds the child objects to their controls and runs
  // SetupWindow. With a parent window the dialog becomes a bordered child of it, otherwise a top-level window.
  bool Create() override;

  void SetupWindow() override;
  void CloseWindow(int retVal = IDCANCEL) override;
  void Destroy(int retVal = IDCANCEL) override;
  virtual const char* GetClassName();

  // The standard OK and Cancel commands: close the dialog with IDOK or IDCANCEL.
  void CmOk();
  void CmCancel();

  // A message box owned by the dialog (the layer's MessageBox with this window as the owner).
  int MessageBox(std::string_view text, std::string_view caption, UINT type = MB_OK);

  int GetReturnValue() const { return ReturnValue; }
  // The size in pixels of the dialog's window: as laid out once it exists, before that from the template and the
  // dialog font's base units.
  TSize GetTemplateSize() const;

  bool Find(TMessage& msg) override;

 private:
  static const TResponseEntry Responses[];
  int ResId;
  int ReturnValue = 0;
};
