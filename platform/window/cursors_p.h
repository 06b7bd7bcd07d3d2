// Named cursors of the module's resources.
#pragma once

#include <QCursor>

// The cursor a resource name stands for; the arrow for an unknown or null name.
QCursor LoadNamedCursor(const char* name);
