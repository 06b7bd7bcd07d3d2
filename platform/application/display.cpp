#include "platform/application/display.h"
#include "platform/base/translation.h"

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
#include <utility>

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

// The platform the application object is made on (its -platform argument); empty leaves it to Qt. It is handed
// over as an argument rather than through QT_QPA_PLATFORM, as the environment is what every started program gets:
// a platform chosen for the launcher's own window must not become theirs.
std::string gPlatform;

// Which kind of display a Qt platform ("xcb", "wayland-egl:option") needs, if any.
enum class DisplayKind { None, X11, Wayland };

DisplayKind KindOf(const std::string& platform) {
  QString name = QString::fromLocal8Bit(platform).section(QLatin1Char(':'), 0, 0).toLower();
  if (name == QLatin1String("xcb")) return DisplayKind::X11;
  if (name.startsWith(QLatin1String("wayland"))) return DisplayKind::Wayland;
  return DisplayKind::None;
}

// The display of a platform the user asked for (QT_QPA_PLATFORM, a list to try in order separated by ';'). A
// first entry that needs no display (offscreen, minimal ...) is the user's choice and is not checked. Otherwise
// the entries that need a display are checked in turn, as the toolkit would try them; the first one that answers
// is used. One that needs none after them would take over without a word, so it is not tried.
DisplayChoice CheckAskedPlatforms(const std::string& asked) {
  std::vector<std::string> entries;
  for (std::size_t start = 0;;) {
    const std::size_t semicolon = asked.find(';', start);
    entries.push_back(asked.substr(start, semicolon == std::string::npos ? semicolon : semicolon - start));
    if (semicolon == std::string::npos) break;
    start = semicolon + 1;
  }
  if (KindOf(entries.front()) == DisplayKind::None) return {};
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  const std::string x11 = Variable("DISPLAY");
  DisplayChoice choice;
  bool triedX11 = false;
  bool triedWayland = false;
  for (const std::string& entry : entries) {
    const DisplayKind kind = KindOf(entry);
    if (kind == DisplayKind::X11 && !std::exchange(triedX11, true)) {
      if (x11.empty()) {
        choice.unreachable.push_back(Translate("Display", "cannot open display: DISPLAY is not set"));
        continue;
      }
      if (ReachX11(x11)) {
        gPlatform = entry;
        return {};
      }
      choice.unreachable.push_back(Substitute(Translate("Display", "cannot open display %1"), {x11}));
    } else if (kind == DisplayKind::Wayland && !std::exchange(triedWayland, true)) {
      // The compositor's library takes this name when none is set.
      const std::string name = wayland.empty() ? std::string("wayland-0") : wayland;
      if (!WaylandPluginInstalled()) {
        choice.unreachable.push_back(Substitute(
            Translate("Display", "cannot open Wayland display %1: the Qt Wayland platform plugin is not installed"),
            {name}));
      } else if (ReachWayland(name)) {
        gPlatform = entry;
        return {};
      } else {
        choice.unreachable.push_back(Substitute(Translate("Display", "cannot open Wayland display %1"), {name}));
      }
    }
  }
  if (wayland.empty() && x11.empty()) {
    // Nothing was named to look for, as when the variable is not set.
    UseOffscreenPlatform();
    return {{}, true};
  }
  return choice;
}

}  // namespace

DisplayChoice ChooseDisplay() {
  gPlatform.clear();
  if (const std::string asked = Variable("QT_QPA_PLATFORM"); !asked.empty()) return CheckAskedPlatforms(asked);
  DisplayChoice choice;
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  const std::string x11 = Variable("DISPLAY");
  if (wayland.empty() && x11.empty()) {
    UseOffscreenPlatform();
    choice.noneNamed = true;
    return choice;
  }
  if (!wayland.empty()) {
    if (!WaylandPluginInstalled()) {
      choice.unreachable.push_back(Substitute(
          Translate("Display", "cannot open Wayland display %1: the Qt Wayland platform plugin is not installed"),
          {wayland}));
    } else if (ReachWayland(wayland)) {
      gPlatform = "wayland";
      return {};
    } else {
      choice.unreachable.push_back(Substitute(Translate("Display", "cannot open Wayland display %1"), {wayland}));
    }
  }
  if (!x11.empty()) {
    // A Wayland session's X11 server serves the window just as well.
    if (ReachX11(x11)) {
      gPlatform = "xcb";
      return {};
    }
    choice.unreachable.push_back(Substitute(Translate("Display", "cannot open display %1"), {x11}));
  }
  return choice;
}

void UseOffscreenPlatform() { gPlatform = "offscreen"; }

const std::string& ChosenPlatform() { return gPlatform; }

void ReleaseDisplayProbe() {
  if (!gProbe) return;
  xcb_disconnect(gProbe);
  gProbe = nullptr;
}
