// The layer's record of a live window and the native side of each window class. Internal to platform/.
#pragma once

#include <QEvent>
#include <QWidget>
#include <string>
#include <unordered_map>

#include "platform/window/window.h"

// A combo box's item texts in English, for the dialog's layout to measure in place of their translations.
inline constexpr char kLayoutTextsProperty[] = "tarvoLayoutTexts";

class TNativeWindow;

struct TWindowRecord {
  TNativeWindow* native = nullptr;
  TWindow* object = nullptr;  // the window object bound to this window, if any
  HWND parent = nullptr;
  int id = 0;
  uint ctlColorType = CTLCOLOR_DLG;
};

// The native behaviour of a window class: what a window does with a message that its object leaves to
// DefaultProcessing (or that reaches a window without an object).
class TNativeWindow {
 public:
  TNativeWindow(QWidget* widget, HWND parent, int id, uint ctlColorType);
  TNativeWindow(const TNativeWindow&) = delete;
  TNativeWindow& operator=(const TNativeWindow&) = delete;
  virtual ~TNativeWindow();

  virtual LRESULT NativeProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND Handle() { return &Record; }
  QWidget* Widget() const { return Owner; }
  static TNativeWindow* FromWidget(const QWidget* widget);

  // The one way Qt events enter the layer: each window class's event() override (and, where it watches other
  // objects, its event filter) hands every event here first, with the object it is for (the window itself, a part
  // of it such as a list's client area, or a control of a dialog). A class turns the events it answers into its
  // messages and hands them to the window procedure, and calls the base for the rest. Returns whether the event
  // was taken; one that was not goes on to the widget's own Qt handling.
  virtual bool Funnel(QObject* receiver, QEvent* event);
  // Sends WM_COMMAND with a notification code to the parent window.
  void NotifyParent(UINT code);
  // The child window with this control id, if any.
  HWND ChildById(int id) const;

 protected:
  // Turns a Qt mouse event into the mouse message and hands it to the window procedure. Returns whether it was
  // taken.
  bool FunnelMouse(QEvent* event);
  // Whether the window's own mouse input goes to its procedure (set by classes whose default processing of mouse
  // messages is the layer's), rather than to the Qt widget.
  bool MouseMessages = false;

 private:
  QWidget* Owner;
  TWindowRecord Record;
  std::unordered_map<int, HWND> Children;
  // The bytes of the last title set by WM_SETTEXT: what the title shows is a decoding, and reading it back gives
  // the bytes themselves while it still shows them.
  std::string TitleSet;
};

// Looks up the window of a widget, walking up to the nearest widget that has one.
HWND HandleOfWidget(const QWidget* widget);
QWidget* WidgetOf(HWND window);
