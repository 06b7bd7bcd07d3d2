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
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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
  if (restoreMinimized > 0 && window.windowHandle()) {
    QObject::connect(window.windowHandle(), &QWindow::windowStateChanged, &window, [&](Qt::WindowState state) {
      if (state != Qt::WindowMinimized || restoreMinimized == 0) return;
      --restoreMinimized;
      // As a client's own map request: the window manager takes an iconic window that maps itself back to normal.
      QTimer::singleShot(0, &window, [id = window.winId()] {
        QProcess::execute("xdotool", {"windowmap", QString::number(id)});
      });
    });
  }

  if (!idFile.isEmpty()) {
    QSaveFile out(idFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray::number(static_cast<qulonglong>(id))) < 0 ||
        !out.commit())
      return 4;
  }
  return app.exec();
}
