// Compiled with exactly what platform/shell/ may use: it must not build, as the folder has no Qt.
#include <QString>

QString Name() { return QStringLiteral("shell"); }
