// A program with one top-level window, for the tests of window states. Arguments:
//   --id-file PATH           write the window's X11 id (decimal) to PATH once the window is shown
//   --hidden                 never show a window
//   --no-wm-pid              remove _NET_WM_PID before showing, as programs that do not set it
//   --client-machine NAME    claim to run on host NAME (WM_CLIENT_MACHINE)
//   --startup-id-on-leader   put the startup id on the group leader window rather than on the window
//   --show-when PATH         wait until PATH exists before making the window
//   --startup-id-from PATH   the same, then take the startup id from PATH's contents, as a program that a later
//                            start of it hands the start over to
//   --restore-minimized N    show the window normal again the first N times it is minimised, as some window
//                            managers (fvwm3) do a moment after iconifying a window
// A DESKTOP_STARTUP_ID in the environment goes on the window as _NET_STARTUP_ID, as programs that follow the
// startup-notification protocol do. It ends by itself after a minute, so a test that dies
// leaves nothing behind for long.
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <memory>

namespace {

// Qt sets these properties when it creates the native window; changing them before the window is mapped is what a
// program with other habits looks like to the window manager.
bool Xprop(WId window, const QStringList& arguments) {
  return QProcess::execute("xprop", QStringList{"-id", QString::number(window)} + arguments) == 0;
}

// Qt makes one hidden leader window per program and names it in WM_HINTS and WM_CLIENT_LEADER.
WId Leader(WId window) {
  QProcess xprop;
  xprop.start("xprop", {"-id", QString::number(window), "WM_CLIENT_LEADER"});
  if (!xprop.waitForFinished()) return 0;
  const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
  const qsizetype hash = text.indexOf('#');
  return hash < 0 ? 0 : text.mid(hash + 1).trimmed().toULongLong(nullptr, 16);
}

// Maps the window again, as a client's own map request that a window manager takes to show an iconic window normal
// again, each time its WM_STATE is found iconic, the first `times` times. Read from the property at each change,
// not from the toolkit's idea of the state: a probe slow to look may find a second minimising before it saw the
// first one end, which the toolkit takes as no change.
class RestoreWhenIconic : public QAbstractNativeEventFilter {
 public:
  static constexpr uint32_t kIconicState = 3;  // ICCCM's IconicState

  RestoreWhenIconic(xcb_window_t window, int times) : window_(window), times_(times) {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) connection_ = x11->connection();
    if (!connection_) return;
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, 8, "WM_STATE"), nullptr), &std::free);
    if (atom) wmState_ = atom->atom;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (times_ <= 0 || !connection_ || type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (changed->window != window_ || changed->atom != wmState_ || !Iconic()) return false;
    --times_;
    xcb_map_window(connection_, window_);
    xcb_flush(connection_);
    return false;
  }

 private:
  bool Iconic() const {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window_, wmState_, wmState_, 0, 2),
                               nullptr),
        &std::free);
    return reply && xcb_get_property_value_length(reply.get()) >= 4 &&
           *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) == kIconicState;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_;
  xcb_atom_t wmState_ = XCB_ATOM_NONE;
  int times_;
};

}  // namespace

int main(int argc, char** argv) {
  // Taken from Qt before it starts: Qt would take the id out of the environment and, once the window is shown,
  // remove it from the leader window again.
  QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
  qunsetenv("DESKTOP_STARTUP_ID");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  QString idFile;
  QString clientMachine;
  bool hidden = false;
  bool noWmPid = false;
  bool startupIdOnLeader = false;
  QString showWhen;
  bool startupIdFromFile = false;
  int restoreMinimized = 0;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--id-file" && i + 1 < args.size()) {
      idFile = args[++i];
    } else if (args[i] == "--client-machine" && i + 1 < args.size()) {
      clientMachine = args[++i];
    } else if (args[i] == "--show-when" && i + 1 < args.size()) {
      showWhen = args[++i];
    } else if (args[i] == "--startup-id-from" && i + 1 < args.size()) {
      showWhen = args[++i];
      startupIdFromFile = true;
    } else if (args[i] == "--restore-minimized" && i + 1 < args.size()) {
      restoreMinimized = args[++i].toInt();
    } else if (args[i] == "--hidden") {
      hidden = true;
    } else if (args[i] == "--startup-id-on-leader") {
      startupIdOnLeader = true;
    } else if (args[i] == "--no-wm-pid") {
      noWmPid = true;
    } else {
      return 2;
    }
  }

  QWidget window;
  window.setWindowTitle("window probe");
  window.resize(320, 200);
  QTimer::singleShot(60000, &app, &QApplication::quit);
  if (hidden) return app.exec();

  for (int waited = 0; !showWhen.isEmpty() && !QFile::exists(showWhen) && waited < 60000; waited += 20) {
    QThread::msleep(20);
  }
  if (startupIdFromFile) {
    QFile handedOver(showWhen);
    startupId = handedOver.open(QIODevice::ReadOnly) ? handedOver.readAll().trimmed() : QByteArray();
  }
  const WId id = window.winId();
  if (noWmPid && !Xprop(id, {"-remove", "_NET_WM_PID"})) return 3;
  if (!clientMachine.isEmpty() &&
      !Xprop(id, {"-f", "WM_CLIENT_MACHINE", "8s", "-set", "WM_CLIENT_MACHINE", clientMachine}))
    return 3;
  const WId startupIdHolder = startupIdOnLeader ? Leader(id) : id;
  if (!startupId.isEmpty() &&
      !Xprop(startupIdHolder, {"-f", "_NET_STARTUP_ID", "8u", "-set", "_NET_STARTUP_ID", QString::fromUtf8(startupId)}))
    return 3;
  window.show();
  RestoreWhenIconic restorer(static_cast<xcb_window_t>(id), restoreMinimized);
  if (restoreMinimized > 0) app.installNativeEventFilter(&restorer);

  if (!idFile.isEmpty()) {
    QSaveFile out(idFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(static_cast<qulonglong>(id))) < 0 ||
        !out.commit())
      return 4;
  }
  return app.exec();
}
