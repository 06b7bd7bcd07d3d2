#include "platform/application/frame_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

#include "platform/application/application.h"
#include "platform/application/deferred_icons_p.h"
#include "platform/application/dialog.h"
#include "platform/application/screen_fit_p.h"
#include "platform/drawing/text_codec_p.h"
#include "platform/window/native_window_p.h"
#include "platform/window/resource.h"

namespace {

// Whether the left button is down now. On X11 the server is asked: by the time a quick click's press is handled
// its release has happened, and a move begun then would wait for a release that never comes, the window following
// the pointer until the next click.
bool LeftButtonHeld() {
  if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = connection ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data : nullptr;
    if (screen) {
      xcb_query_pointer_reply_t* pointer =
          xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
      if (pointer) {
        const bool held = (pointer->mask & XCB_BUTTON_MASK_1) != 0;
        std::free(pointer);
        return held;
      }
    }
  }
  return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

class FrameWindow : public QMainWindow, public TNativeWindow {
 public:
  explicit FrameWindow(TFrameWindow& frame)
      : QMainWindow(nullptr), TNativeWindow(this, nullptr, 0, CTLCOLOR_DLG), Frame(frame) {}

  // Sizes the frame around its client in the desktop's font, made smaller where the window would not fit its
  // screen; a frame without a sizing border then keeps that size.
  void FitClient(bool fixed) {
    if (fixed) {
      setMinimumSize(0, 0);
      setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    adjustSize();
    if (QWidget* client = centralWidget()) FitToScreen(this, client);
    if (fixed) setFixedSize(sizeHint());
    FixedSize = fixed;
  }

  LRESULT NativeProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_NCLBUTTONDOWN:
        // Moving the frame as if its caption had been grabbed is the window manager's job.
        if (wParam == HTCAPTION && windowHandle() && LeftButtonHeld()) windowHandle()->startSystemMove();
        return 0;
      case WM_CLOSE:
        close();
        return 0;
      default:
        return TNativeWindow::NativeProc(message, wParam, lParam);
    }
  }

  void BuildMenu(const TMenuTemplate& menu) {
    for (const TMenuItemTemplate& popup : menu.items) {
      QMenu* m = menuBar()->addMenu(QCoreApplication::translate("Menu", popup.text));
      for (const TMenuItemTemplate& item : popup.popup) {
        if (!item.text) {
          m->addSeparator();
          continue;
        }
        QAction* action = m->addAction(QCoreApplication::translate("Menu", item.text));
        action->setData(item.command);
        action->setEnabled(!item.grayed);
        const UINT command = static_cast<UINT>(item.command);
        connect(action, &QAction::triggered, this, [this, command] { Frame.RouteCommand(command); });
      }
      // Items are enabled by whether their command has a handler on the route, each time the menu opens.
      connect(m, &QMenu::aboutToShow, this, [this, m] {
        for (QAction* action : m->actions()) {
          if (action->isSeparator()) continue;
          const TCommandEnabler state = Frame.QueryCommand(static_cast<UINT>(action->data().toInt()));
          action->setEnabled(state.Enabled);
          if (state.Checked) {
            action->setCheckable(true);
            action->setChecked(*state.Checked);
          }
        }
      });
    }
    // F10 opens the first menu, as on the other desktops.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
      if (!menuBar()->actions().isEmpty()) menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });
  }

 protected:
  bool event(QEvent* event) override { return Funnel(this, event) || QMainWindow::event(event); }

  // Every way of closing the frame (its close button, Alt+F4, File > Exit, the client's going) asks CanClose.
  bool Funnel(QObject* receiver, QEvent* event) override {
    if (receiver == this && event->type() == QEvent::ApplicationFontChange) {
      // The desktop's font changed while the window is up: the client takes it again (it may have had a smaller
      // one to fit), and the window is fitted anew once every control has its new font.
      QTimer::singleShot(0, this, [this] {
        if (QWidget* client = centralWidget()) client->setFont(QFont());
        FitClient(FixedSize);
      });
      return false;
    }
    if (receiver != this || event->type() != QEvent::Close) return TNativeWindow::Funnel(receiver, event);
    if (Closing) return true;
    if (!Frame.CanClose()) {
      event->ignore();
      return true;
    }
    Closing = true;
    event->accept();
    Frame.Destroy(0);
    return true;
  }

 private:
  TFrameWindow& Frame;
  bool Closing = false;
  bool FixedSize = false;
};

}  // namespace

// TFrameWindow --------------------------------------------------------------------------------------------------

const TResponseEntry TFrameWindow::Responses[] = {
    EvCommand<&TFrameWindow::CmExit>(24310),
};

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* client, bool shrinkToClient, TModule* module)
    : TWindow(parent, 0, module), Title(title ? title : ""), ClientWnd(client), ShrinkToClient(shrinkToClient) {
  Attr.Style = WS_OVERLAPPEDWINDOW;
  if (ClientWnd) ClientWnd->SetParent(this);
}

TFrameWindow::~TFrameWindow() {
  if (HWindow) {
    QWidget* widget = WidgetOf(HWindow);
    HWindow->object = nullptr;
    HWindow = nullptr;
    delete widget;
  }
}

bool TFrameWindow::Find(TMessage& msg) { return DispatchResponse(*this, Responses, msg) || TWindow::Find(msg); }

void TFrameWindow::AssignMenu(int menuResId) { MenuId = menuResId; }

bool TFrameWindow::SetIcon(TModule*, int iconResId) {
  IconId = iconResId;
  QWidget* widget = WidgetOf(HWindow);
  const TIconTemplate* icon = FindIconResource(iconResId);
  if (!widget || !icon) return icon != nullptr;
  const QString file = QString::fromLatin1(icon->file);
  widget->setWindowIcon(QIcon(new DeferredIconEngine([file] { return PngIcon(file); })));
  return true;
}

bool TFrameWindow::Create() {
  if (HWindow) return true;
  auto* window = new FrameWindow(*this);
  HWindow = window->Handle();
  HWindow->object = this;
  window->setWindowTitle(TitleText(Title));

  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (Attr.Style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (Attr.Style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  window->setWindowFlags(flags);

  if (const TMenuTemplate* menu = FindMenuResource(MenuId)) window->BuildMenu(*menu);
  if (IconId) SetIcon(GetModule(), IconId);

  if (ClientWnd && ClientWnd->Create()) {
    QWidget* client = WidgetOf(ClientWnd->HWindow);
    window->setCentralWidget(client);
    // When the client's window is gone, the frame closes itself; the client is no longer asked.
    QObject::connect(
        client, &QObject::destroyed, window, [window] { window->close(); }, Qt::QueuedConnection);
  }
  if (ShrinkToClient) window->layout()->setSizeConstraint(QLayout::SetFixedSize);
  window->FitClient(!(Attr.Style & WS_THICKFRAME));
  return true;
}

void TFrameWindow::Show(int cmdShow) {
  QWidget* widget = WidgetOf(HWindow);
  if (!widget) return;
  switch (cmdShow) {
    case SW_HIDE:
      break;
    case SW_SHOWMINNOACTIVE:
      widget->setAttribute(Qt::WA_ShowWithoutActivating);
      widget->showMinimized();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      widget->showMinimized();
      break;
    default:
      widget->show();
      break;
  }
}

void TFrameWindow::Destroy(int retVal) {
  const bool isMain = TApplication::Current() && TApplication::Current()->GetMainWindow() == this;
  TWindow::Destroy(retVal);
  if (isMain) QCoreApplication::exit(0);
}

void TFrameWindow::CmExit() {
  if (QWidget* widget = WidgetOf(HWindow)) widget->close();
}

namespace {

// The command route: the focused window and its parents up to the frame, then the frame itself. While a menu is
// open, or the menu bar has the keyboard (Alt, F10), the focus is elsewhere for the moment, and the focused window is
// the client's control that had it last.
std::vector<TWindow*> CommandRoute(TFrameWindow& frame) {
  std::vector<TWindow*> route;
  QWidget* client = frame.GetClientWindow() ? WidgetOf(frame.GetClientWindow()->HWindow) : nullptr;
  QWidget* focus = QApplication::focusWidget();
  if (client && !(focus && client->isAncestorOf(focus))) focus = client->focusWidget();
  HWND start = nullptr;
  if (focus && client && (focus == client || client->isAncestorOf(focus))) start = HandleOfWidget(focus);
  if (!start && frame.GetClientWindow()) start = frame.GetClientWindow()->HWindow;
  for (HWND h = start; h; h = h->parent) {
    if (h->object) route.push_back(h->object);
  }
  if (route.empty() || route.back() != &frame) route.push_back(&frame);
  return route;
}

}  // namespace

bool TFrameWindow::RouteCommand(UINT id) {
  if (!QueryCommand(id).Enabled) return false;
  for (TWindow* window : CommandRoute(*this)) {
    if (window->HasCommandHandler(id)) {
      window->HandleMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
      return true;
    }
  }
  if (TApplication* app = TApplication::Current()) {
    TMessage msg{WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0};
    return app->Find(msg);
  }
  return false;
}

TCommandEnabler TFrameWindow::QueryCommand(UINT id) {
  TCommandEnabler enabler{id, false, std::nullopt};
  bool handled = false;
  for (TWindow* window : CommandRoute(*this)) {
    TCommandEnabler asked{id, true, std::nullopt};
    if (window->EnableCommand(asked)) return asked;
    handled = handled || window->HasCommandHandler(id);
  }
  if (!handled) {
    if (TApplication* app = TApplication::Current()) {
      TMessage msg{WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0};
      msg.probeOnly = true;
      handled = app->Find(msg);
    }
  }
  enabler.Enabled = handled;
  return enabler;
}
