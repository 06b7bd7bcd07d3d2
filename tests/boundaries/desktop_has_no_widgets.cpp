// Compiled with exactly what platform/desktop/ may use: it must not build, as the folder has Qt Core only.
#include <QWidget>

QWidget* Window() { return nullptr; }
