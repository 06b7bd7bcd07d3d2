// Which window a SetCursor call during WM_SETCURSOR applies to. Internal to platform/.
#pragma once

#include <QPointer>
#include <QWidget>

// While alive, SetCursor shows its cursor over `window`.
class TCursorScope {
 public:
  explicit TCursorScope(QWidget* window);
  TCursorScope(const TCursorScope&) = delete;
  TCursorScope& operator=(const TCursorScope&) = delete;
  ~TCursorScope();

  // The window of the innermost scope alive; null outside every scope.
  static QWidget* Window();

 private:
  QPointer<QWidget> Previous;
};
