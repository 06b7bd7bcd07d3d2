#include "platform/application/application.h"

#include <unistd.h>
#include <QAccessibleApplication>
#include <QApplication>
#include <QIcon>
#include <QStyleFactory>
#include <QThread>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/application/deferred_icons_p.h"
#include "platform/application/session_end_p.h"
#include "platform/desktop/translation.h"
#include "platform/drawing/text_codec_p.h"
#include "platform/shell/display.h"
#include "platform/shell/startup_trace.h"

namespace {

char gDefaultName[] = "tarvo";
char* gDefaultArgv[] = {gDefaultName, nullptr};
char** gArgv = gDefaultArgv;
TApplication* gCurrent = nullptr;
QtMessageHandler gQtMessages = nullptr;

// Windows on the offscreen platform are shown nowhere, so their size limits go nowhere either; the plugin's word
// on that would be the only thing a run without a window writes beside what it has to say.
void DropOffscreenSizeHintWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()") &&
      QGuiApplication::platformName() == QLatin1String("offscreen"))
    return;
  if (gQtMessages) gQtMessages(type, context, message);
}

// The application as a screen reader announces it: "Tarvo". The application name stays "Tarvo!", the window class
// the desktop entry matches.
class ApplicationAccessible : public QAccessibleApplication {
 public:
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return QStringLiteral("Tarvo");
    return QAccessibleApplication::text(t);
  }
};

QAccessibleInterface* ApplicationFactory(const QString&, QObject* object) {
  if (object && object == QCoreApplication::instance()) return new ApplicationAccessible;
  return nullptr;
}

}  // namespace

TModule* DefaultModule() {
  static TModule module{"tarvo"};
  return &module;
}

void SetProcessArguments(int argc, char** argv) {
  if (argc > 0 && argv) gArgv = argv;
}

// TApplication --------------------------------------------------------------------------------------------------

struct TApplication::Toolkit {
  // The application object keeps the argument list it was made with, so it lives as long as the object.
  std::string platform;
  std::vector<char*> argv;
  int argc = 0;
  std::unique_ptr<QApplication> app;
};

TApplication::TApplication(const char* name) : Name(name ? name : ""), Qt(std::make_unique<Toolkit>()) {
  if (!QApplication::instance()) {
    // The platform chosen for our window goes in as an argument, which leaves QT_QPA_PLATFORM to the programs we
    // start as it was given to us. The program's own arguments stay out of Qt's reach: a Start File named like one
    // of Qt's options ("-reverse", given after "--") is a file, not a wish for another layout.
    Qt->platform = ChosenPlatform();
    Qt->argv.push_back(gArgv[0]);
    if (!Qt->platform.empty()) {
      static char option[] = "-platform";
      Qt->argv.push_back(option);
      Qt->argv.push_back(Qt->platform.data());
    }
    Qt->argc = static_cast<int>(Qt->argv.size());
    Qt->argv.push_back(nullptr);
    Qt->app = std::make_unique<QApplication>(Qt->argc, Qt->argv.data());
  }
  // Qt's own buttons and dialogs (Yes, No, the file dialog) in the language of ours.
  InstallTranslations();
  if (static bool filtering = false; !filtering) {
    gQtMessages = qInstallMessageHandler(DropOffscreenSizeHintWarning);
    filtering = true;
  }
  QApplication::setApplicationName(DecodeBytes(Name));
  // The window's class on X11 is the application name ("Tarvo!", the desktop entry's StartupWMClass); Wayland
  // compositors match windows to the entry by this id instead.
  QApplication::setDesktopFileName(QStringLiteral("tarvo"));
  if (static bool announced = false; !announced) {
    QAccessible::installFactory(ApplicationFactory);
    announced = true;
  }
  QApplication::setQuitOnLastWindowClosed(false);
  // Over the style Qt chose (the desktop's, or one the user asked for), made afresh: the application deletes the
  // style it replaces.
  if (QStyle* chosen = QApplication::style(); !dynamic_cast<DeferredIconStyle*>(chosen))
    QApplication::setStyle(new DeferredIconStyle(QStyleFactory::create(chosen->name())));
  gCurrent = this;
  NoteStartupPhase("application");
}

TApplication::~TApplication() {
  delete MainWindow;
  MainWindow = nullptr;
  if (gCurrent == this) gCurrent = nullptr;
}

TApplication* TApplication::Current() { return gCurrent; }

void TApplication::InitMainWindow() {}

void TApplication::SetMainWindow(TFrameWindow* window) { MainWindow = window; }

bool TApplication::Find(TMessage&) { return false; }

bool TApplication::Start() {
  InitMainWindow();
  if (!MainWindow || !MainWindow->Create()) return false;
  MainWindow->Show(nCmdShow);
  NoteStartupPhase("window");
  return true;
}

int TApplication::MessageLoop() { return QApplication::exec(); }

void TApplication::EndSession(SessionEndCause cause) {
  TWindow* client = MainWindow ? MainWindow->GetClientWindow() : nullptr;
  if (client && client->HWindow) client->SendMessage(WM_ENDSESSION, TRUE, static_cast<LPARAM>(cause));
  // The session manager ends the program itself, or the user stays; exit() is already under way for a lost
  // display.
  if (cause != SessionEndCause::Signal) return;
  std::fflush(nullptr);
  // Inside a box or another modal window, the code that waits for its answer must not go on with one nobody gave:
  // what was to be kept is kept, so the program ends here.
  if (QThread::currentThread()->loopLevel() > 1) _exit(ExitCode);
  if (MainWindow) MainWindow->Destroy(0);
}

int TApplication::Run() {
  if (!Start()) return -1;
  int loop = 0;
  {
    const SessionEndWatch watch([this](SessionEndCause cause) { EndSession(cause); });
    loop = MessageLoop();
  }
  return loop != 0 ? loop : ExitCode;
}
