// Compiled with exactly what the Qt-free files of platform/desktop/ (the atomic writer, file stamps, the trust
// record) may use: it must not build, as they link no Qt.
#include <QString>

QString Name() { return QStringLiteral("desktop files"); }
