#include "platform/shell/display.h"

#include "platform/base/translation.h"

#include <dirent.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

namespace {

// Pauses between the tries of a refused connection: a little over a third of a second in all.
constexpr std::chrono::milliseconds kRetryPauses[] = {std::chrono::milliseconds(40), std::chrono::milliseconds(80),
                                                      std::chrono::milliseconds(120), std::chrono::milliseconds(160)};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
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

// Where an X11 display name ([protocol/][host]:number[.screen], or a socket path) says the server listens.
struct X11Address {
  bool valid = false;
  // A local server: its socket path (the abstract socket of that name is tried first, as the X libraries do).
  std::string socket;
  // A server on another host: its name and TCP port.
  std::string host;
  std::string port;
};

X11Address ParseX11Display(const std::string& name) {
  X11Address address;
  if (!name.empty() && name.front() == '/') {
    // A socket path (as a launch daemon hands out), with or without ":number[.screen]" after it.
    address.socket = name;
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos && access(name.c_str(), F_OK) != 0) address.socket = name.substr(0, colon);
    address.valid = true;
    return address;
  }
  std::string rest = name;
  std::string protocol;
  if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
    protocol = rest.substr(0, slash);
    rest = rest.substr(slash + 1);
  }
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string::npos) return address;
  std::string host = rest.substr(0, colon);
  std::string number = rest.substr(colon + 1);
  if (const std::size_t dot = number.find('.'); dot != std::string::npos) {
    const std::string screen = number.substr(dot + 1);
    if (screen.empty() || !std::all_of(screen.begin(), screen.end(), [](unsigned char c) { return std::isdigit(c); }))
      return address;
    number = number.substr(0, dot);
  }
  if (number.empty() || number.size() > 5 ||
      !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); }))
    return address;
  // "host::0" is DECnet, which nothing serves any more.
  if (!host.empty() && host.back() == ':') return address;
  if (!host.empty() && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const bool local = (host.empty() || host == "unix") && protocol != "tcp" && protocol != "inet" && protocol != "inet6";
  if (local) {
    address.socket = "/tmp/.X11-unix/X" + number;
  } else {
    address.host = host.empty() || host == "unix" ? std::string("localhost") : host;
    address.port = std::to_string(6000 + std::stoi(number));
  }
  address.valid = true;
  return address;
}

bool ConnectUnix(const std::string& path, bool abstract) {
  sockaddr_un address{};
  const std::size_t offset = abstract ? 1 : 0;
  if (path.size() + offset >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(fd);
  return connected;
}

bool ConnectTcp(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool connected = false;
  for (addrinfo* a = found; a && !connected; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    connected = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
    close(fd);
  }
  freeaddrinfo(found);
  return connected;
}

// Whether an X server accepts connections at `name`. Only the socket is connected, without the X handshake: that
// costs a few system calls where a whole connection costs the toolkit's own again, and a connection that never
// became a client neither keeps a server from resetting nor makes it reset when it closes.
bool ReachX11(const std::string& name) {
  const X11Address address = ParseX11Display(name);
  if (!address.valid) return false;
  return WithRetries([&] {
    if (!address.socket.empty()) return ConnectUnix(address.socket, true) || ConnectUnix(address.socket, false);
    return ConnectTcp(address.host, address.port);
  });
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

// Whether a folder holds a file "libqwayland*.so".
bool HoldsWaylandPlugin(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.starts_with("libqwayland") && name.ends_with(".so")) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// The toolkit's Wayland platform plugin, looked for where the toolkit looks: QT_PLUGIN_PATH, then the folder it was
// installed with (known when building, so that the check needs none of the toolkit).
bool WaylandPluginInstalled() {
  std::vector<std::string> folders;
  const std::string extra = Variable("QT_PLUGIN_PATH");
  for (std::size_t start = 0; start <= extra.size();) {
    const std::size_t colon = std::min(extra.find(':', start), extra.size());
    if (colon > start) folders.push_back(extra.substr(start, colon - start));
    start = colon + 1;
  }
  folders.emplace_back(TARVO_QT_PLUGINS_DIR);
  return std::any_of(folders.begin(), folders.end(),
                     [](const std::string& folder) { return HoldsWaylandPlugin(folder + "/platforms"); });
}

// The platform the application object is made on (its -platform argument); empty leaves it to Qt. It is handed
// over as an argument rather than through QT_QPA_PLATFORM, as the environment is what every started program gets:
// a platform chosen for the launcher's own window must not become theirs.
std::string gPlatform;

// Which kind of display a Qt platform ("xcb", "wayland-egl:option") needs, if any.
enum class DisplayKind { None, X11, Wayland };

DisplayKind KindOf(const std::string& platform) {
  std::string name = platform.substr(0, platform.find(':'));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "xcb") return DisplayKind::X11;
  if (name.starts_with("wayland")) return DisplayKind::Wayland;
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

void UsePlatform(const std::string& platform) { gPlatform = platform; }
