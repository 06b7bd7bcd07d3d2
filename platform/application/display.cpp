#include "platform/application/display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QtGlobal>
#include <chrono>
#include <cstring>
#include <thread>

#include <xcb/xcb.h>

namespace {

// Pauses between the tries of a refused connection: a little over a third of a second in all.
constexpr std::chrono::milliseconds kRetryPauses[] = {std::chrono::milliseconds(40), std::chrono::milliseconds(80),
                                                      std::chrono::milliseconds(120), std::chrono::milliseconds(160)};

xcb_connection_t* gProbe = nullptr;

std::string Variable(const char* name) {
  const QByteArray value = qgetenv(name);
  return std::string(value.constData(), static_cast<std::size_t>(value.size()));
}

template <class Attempt>
bool WithRetries(Attempt&& attempt) {
  if (attempt()) return true;
  for (const auto pause : kRetryPauses) {
    std::this_thread::sleep_for(pause);
    if (attempt()) return true;
  }
  return false;
}

bool ReachX11(const std::string& name) {
  bool malformed = false;
  const bool reached = WithRetries([&] {
    if (malformed) return false;
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const int error = xcb_connection_has_error(connection);
    if (error == 0) {
      gProbe = connection;
      return true;
    }
    xcb_disconnect(connection);
    malformed = error == XCB_CONN_CLOSED_PARSE_ERR;
    return false;
  });
  return reached;
}

// The compositor's socket: WAYLAND_DISPLAY itself when it is a path, else that name in XDG_RUNTIME_DIR.
std::string WaylandSocket(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  const std::string runtime = Variable("XDG_RUNTIME_DIR");
  return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool ReachWayland(const std::string& name) {
  const std::string path = WaylandSocket(name);
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return WithRetries([&] {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
  });
}

bool WaylandPluginInstalled() {
  QStringList folders = QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
  folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  for (const QString& folder : folders) {
    const QDir platforms(folder + QLatin1String("/platforms"));
    if (!platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty()) return true;
  }
  return false;
}

}  // namespace

DisplayChoice ChooseDisplay() {
  DisplayChoice choice;
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return choice;
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  const std::string x11 = Variable("DISPLAY");
  if (wayland.empty() && x11.empty()) {
    UseOffscreenPlatform();
    choice.noneNamed = true;
    return choice;
  }
  if (!wayland.empty()) {
    if (!WaylandPluginInstalled()) {
      choice.unreachable.push_back("cannot open Wayland display " + wayland +
                                   ": the Qt Wayland platform plugin is not installed");
    } else if (ReachWayland(wayland)) {
      qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("wayland"));
      return {};
    } else {
      choice.unreachable.push_back("cannot open Wayland display " + wayland);
    }
  }
  if (!x11.empty()) {
    // A Wayland session's X11 server serves the window just as well.
    if (ReachX11(x11)) {
      qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
      return {};
    }
    choice.unreachable.push_back("cannot open display " + x11);
  }
  return choice;
}

void UseOffscreenPlatform() { qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen")); }

void ReleaseDisplayProbe() {
  if (!gProbe) return;
  xcb_disconnect(gProbe);
  gProbe = nullptr;
}
