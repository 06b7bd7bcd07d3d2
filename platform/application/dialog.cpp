#include "platform/application/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QExposeEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "platform/drawing/device_context.h"
#include "platform/dialogs/drag_drop_p.h"
#include "platform/drawing/font_warmup_p.h"
#include "platform/controls/native_controls_p.h"
#include "platform/window/native_window_p.h"
#include "platform/dialogs/resource.h"
#include "platform/drawing/text_codec_p.h"
#include "platform/base/xmsg.h"

namespace {

// "MS Sans Serif" 8 pt where it is installed, otherwise the desktop's sans-serif at 8 pt.
// Asking the database for the family costs little; matching a font that is not there (QFontInfo) loads a font
// engine and the system's whole fallback list first.
QFont DialogFont(const TDialogTemplate& t) {
  FinishFontWarmUp();  // the first font the program asks for
  const QString family = QString::fromLatin1(t.fontName);
  if (QFontDatabase::hasFamily(family)) return QFont(family, t.fontPoints);
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(t.fontPoints);
  return font;
}

struct BaseUnits {
  int x;
  int y;
};

// The average width of the letters and the height of the font, as dialog units are defined.
BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(width / 26 + 1) / 2, fm.height()};
}

QRect ToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
  return QRect(x * units.x / 4, y * units.y / 8, cx * units.x / 4, cy * units.y / 8);
}

// The window of a dialog: its own surface (background, clicks, drops) and the dialog keyboard.
class DialogWindow : public QFrame, public TNativeWindow {
 public:
  DialogWindow(QWidget* parent, HWND parentHandle, int id) : QFrame(parent), TNativeWindow(this, parentHandle, id, CTLCOLOR_DLG) {
    setAutoFillBackground(true);
    if (parent) setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  }

  // Enter gives the default button's command unless the focus is on another push button, which is then pressed;
  // Escape gives IDCANCEL.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Surface && event->type() == QEvent::Expose) return HoldFirstExpose();
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      auto* button = qobject_cast<QPushButton*>(watched);
      if (button && !button->isDefault()) {
        button->click();
      } else {
        ::SendMessage(Handle(), WM_COMMAND, MAKEWPARAM(DefaultId, BN_CLICKED), 0);
      }
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      ::SendMessage(Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    }
    return false;
  }

  int DefaultId = IDOK;

 protected:
  bool event(QEvent* event) override {
    if (FunnelMouse(event)) return true;
    return QFrame::event(event);
  }

  // The frame comes before the client: the first non-client paint is announced when the top-level window is
  // first exposed, before anything of the dialog is painted (a handler that closes the window then costs no
  // painting), and the held exposure is delivered after it. Where the window was on screen before the dialog,
  // and for every later paint, it follows the paint. Announcements come from the event loop, so that their
  // handler may open boxes or close the window.
  void showEvent(QShowEvent* event) override {
    QFrame::showEvent(event);
    if (NcPainted || Surface) return;
    QWindow* surface = window()->windowHandle();
    if (!surface || window()->testAttribute(Qt::WA_Mapped)) return;
    Surface = surface;
    Surface->installEventFilter(this);
  }

  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (NcPaintPosted || HoldingExpose) return;
    NcPaintPosted = true;
    QPointer<DialogWindow> self(this);
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      self->NcPaintPosted = false;
      self->NcPainted = true;
      ::SendMessage(self->Handle(), WM_NCPAINT, 1, 0);
    });
  }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (AcceptsDroppedFiles(Handle()) && HoldsLocalFiles(event->mimeData())) event->acceptProposedAction();
  }

  void dragMoveEvent(QDragMoveEvent* event) override {
    if (AcceptsDroppedFiles(Handle()) && HoldsLocalFiles(event->mimeData())) event->acceptProposedAction();
  }

  // The drop is handed to the window procedure once the drag has ended, so that boxes its handler opens do not
  // keep the file manager waiting.
  void dropEvent(QDropEvent* event) override {
    if (!AcceptsDroppedFiles(Handle())) return;
    event->acceptProposedAction();
    auto* files = new QMimeData;
    files->setUrls(event->mimeData()->urls());
    QTimer::singleShot(0, this, [this, files] {
      DeliverDrop(Handle(), files);
      delete files;
    });
  }

 private:
  bool HoldFirstExpose() {
    if (NcPainted || !Surface->isExposed()) return false;
    if (HoldingExpose) return true;
    HoldingExpose = true;
    QPointer<DialogWindow> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) self->AnnounceFirstNcPaint();
    });
    return true;
  }

  void AnnounceFirstNcPaint() {
    HoldingExpose = false;
    NcPainted = true;
    QPointer<QWindow> surface = Surface;
    if (surface) surface->removeEventFilter(this);
    Surface = nullptr;
    // The handler may close the dialog, and with it the frame, which then needs no painting.
    QPointer<DialogWindow> self(this);
    ::SendMessage(Handle(), WM_NCPAINT, 1, 0);
    if (self && self->Handle()->object && surface && surface->isExposed()) {
      QExposeEvent exposure(QRect(QPoint(), surface->size()));
      QCoreApplication::sendEvent(surface, &exposure);
    }
  }

  bool NcPaintPosted = false;
  bool NcPainted = false;
  QPointer<QWindow> Surface;  // the top-level window whose first exposure is held
  bool HoldingExpose = false;
};

// Colours each control with the brush its parent answers to WM_CTLCOLOR.
void ApplyControlColor(HWND dialog, QWidget* widget, HWND control) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  HBRUSH brush = nullptr;
  int mode = OPAQUE;
  {
    TDeviceContext dc(scratch, widget->font());
    brush = reinterpret_cast<HBRUSH>(::SendMessage(dialog, WM_CTLCOLOR, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(control)));
    mode = dc.BkMode;
  }
  if (!brush) return;
  const COLORREF c = BrushColor(brush);
  const QColor color(GetRValue(c), GetGValue(c), GetBValue(c));
  QPalette palette = widget->palette();
  const uint type = control->ctlColorType;
  if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX) {
    palette.setColor(QPalette::Base, color);
  } else {
    palette.setColor(QPalette::Window, color);
    if (type == CTLCOLOR_DLG) palette.setColor(QPalette::Button, color);
  }
  widget->setPalette(palette);
  // A transparent background mode means the control's text has no box of its own.
  if (type != CTLCOLOR_DLG) widget->setAutoFillBackground(mode == OPAQUE && type != CTLCOLOR_STATIC);
}

}  // namespace

const TResponseEntry TDialog::Responses[] = {
    EvCommand<&TDialog::CmOk>(IDOK),
    EvCommand<&TDialog::CmCancel>(IDCANCEL),
};

TDialog::TDialog(TWindow* parent, int resId, TModule* module) : TWindow(parent, 0, module), ResId(resId) {}

TDialog::~TDialog() {
  if (HWindow) Destroy(IDCANCEL);
}

bool TDialog::Find(TMessage& msg) { return DispatchResponse(*this, Responses, msg) || TWindow::Find(msg); }

const char* TDialog::GetClassName() { return "TDialog"; }

TSize TDialog::GetTemplateSize() const {
  const TDialogTemplate* t = FindDialogResource(ResId);
  if (!t) return {};
  const BaseUnits units = DialogBaseUnits(DialogFont(*t));
  const QRect r = ToPixels(units, 0, 0, t->cx, t->cy);
  return {r.width(), r.height()};
}

bool TDialog::Create() {
  if (HWindow) return true;
  const TDialogTemplate* t = FindDialogResource(ResId);
  if (!t) throw xmsg("The dialog resource " + std::to_string(ResId) + " is missing.");

  QWidget* parentWidget = Parent ? WidgetOf(Parent->HWindow) : nullptr;
  auto* window = new DialogWindow(parentWidget, Parent ? Parent->HWindow : nullptr, Attr.Id);
  const QFont font = DialogFont(*t);
  window->setFont(font);
  window->setWindowTitle(TitleText(t->caption));
  window->setObjectName(QString::fromLatin1(GetClassName()));
  const BaseUnits units = DialogBaseUnits(font);
  const QRect frame = ToPixels(units, t->x, t->y, t->cx, t->cy);
  window->setFixedSize(frame.size());
  if (!parentWidget) window->move(frame.topLeft());
  HWindow = window->Handle();
  HWindow->object = this;

  // Controls in template order, which is the tab order.
  QWidget* previous = nullptr;
  std::vector<std::pair<QWidget*, HWND>> controls;
  for (const TControlTemplate& c : t->controls) {
    QWidget* w = CreateControlWindow(c, window, HWindow, ToPixels(units, c.x, c.y, c.cx, c.cy));
    w->installEventFilter(window);
    if (c.kind == TControlClass::DefPushButton) window->DefaultId = c.id;
    if (c.kind == TControlClass::GroupBox) w->lower();
    if (w->focusPolicy() & Qt::TabFocus) {
      if (previous) QWidget::setTabOrder(previous, w);
      previous = w;
    }
    controls.emplace_back(w, TNativeWindow::FromWidget(w)->Handle());
  }

  // Child objects take over their controls.
  for (TWindow* child : Children()) {
    if (child->HWindow) continue;
    if (HWND control = GetDlgItem(child->GetId())) {
      child->HWindow = control;
      control->object = child;
    }
  }

  ApplyControlColor(HWindow, window, HWindow);
  for (auto& [w, handle] : controls) ApplyControlColor(HWindow, w, handle);
  for (auto& [w, handle] : controls) w->show();

  SetupWindow();
  return true;
}

void TDialog::SetupWindow() { TWindow::SetupWindow(); }

void TDialog::CloseWindow(int retVal) {
  if (CanClose()) Destroy(retVal);
}

void TDialog::Destroy(int retVal) {
  ReturnValue = retVal;
  TWindow::Destroy(retVal);
}

void TDialog::CmOk() { CloseWindow(IDOK); }
void TDialog::CmCancel() { CloseWindow(IDCANCEL); }
