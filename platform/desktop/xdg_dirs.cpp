#include "platform/desktop/xdg_dirs.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace {

// Read afresh every time, unlike GLib's cached g_get_user_*_dir(), so a changed environment takes effect.
std::string BaseFolder(const char* variable, const char* fallbackUnderHome) {
  const QByteArray value = qgetenv(variable);
  if (!value.isEmpty() && value.startsWith('/')) return value.toStdString();
  return QFile::encodeName(QDir::homePath()).toStdString() + fallbackUnderHome;
}

}  // namespace

std::string UserConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

std::string UserDataFolder() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

std::string UserStateFolder() { return BaseFolder("XDG_STATE_HOME", "/.local/state"); }
