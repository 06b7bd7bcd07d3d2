#include "platform/application/dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QExposeEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/translation.h"
#include "platform/base/xmsg.h"
#include "platform/controls/native_controls_p.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/device_context.h"
#include "platform/drawing/font_warmup_p.h"
#include "platform/drawing/text_codec_p.h"
#include "platform/window/drag_drop_p.h"
#include "platform/window/native_window_p.h"
#include "platform/window/resource.h"

namespace {

// The desktop's font, family and size, as the menus and boxes get it (qt6ct, the GTK font through the platform
// theme, KDE's settings); the dialog units follow it, so the layout grows with it.
QFont DialogFont(const TDialogTemplate&) {
  FinishFontWarmUp();  // the first font the program asks for
  return QApplication::font();
}

// Pixels per four horizontal and per eight vertical dialog units. They are whole numbers as the font gives them,
// and grow by fractions where a control's text needs more room than its place leaves it.
struct BaseUnits {
  double x;
  double y;
};

// The average width of the letters and the height of the font, as dialog units are defined.
// The horizontal unit is half the average width of these letters, rounded.
const QString& BaseUnitLetters() {
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return letters;
}

BaseUnits UnitsOf(int lettersWidth, int height) {
  return {static_cast<double>((lettersWidth / 26 + 1) / 2), static_cast<double>(height)};
}

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  return UnitsOf(fm.horizontalAdvance(BaseUnitLetters()), fm.height());
}

QRect ToPixels(const BaseUnits& units, int x, int y, int cx, int cy) {
  const auto px = [](int dlu, double unit, int per) { return static_cast<int>(dlu * unit / per + 1e-9); };
  return QRect(px(x, units.x, 4), px(y, units.y, 8), px(cx, units.x, 4), px(cy, units.y, 8));
}

// Widths of texts in the fonts of a dialog's controls, each text shaped once for a font: shaping is the costly part
// of a layout, and a layout measures the same texts in each of its passes and again once the dialog is set up.
class TextWidths {
 public:
  int Of(const QWidget* w, const QString& text) {
    // A widget's font is resolved for the resolution of its screen, which the font's own comparison leaves out.
    if (!(w->font() == font_) || w->logicalDpiY() != dpi_) {
      widths_.clear();
      font_ = w->font();
      dpi_ = w->logicalDpiY();
    }
    const auto known = widths_.constFind(text);
    if (known != widths_.constEnd()) return *known;
    return *widths_.insert(text, w->fontMetrics().horizontalAdvance(text));
  }

 private:
  QFont font_;
  int dpi_ = 0;
  QHash<QString, int> widths_;
};

// The widest text a control shows and the room it leaves for text at its present size, in pixels; no text: 0, 0.
// Without `measure`, only the room: the need is left at 0.
struct TextFit {
  int need = 0;
  int room = 0;
};

TextFit FitOf(QWidget* w, TextWidths* measure) {
  const QFontMetrics fm = w->fontMetrics();
  QStyle* style = w->style();
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    TextFit fit;
    for (int i = 0; measure && i < combo->count(); ++i)
      fit.need = std::max(fit.need, measure->Of(w, combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    // The label is drawn a pixel in from either side of the edit field.
    fit.room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 2;
    return fit;
  }
  if (auto* check = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    return {measure ? measure->Of(w, check->text()) : 0,
            style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width()};
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return {measure ? measure->Of(w, button->text()) : 0,
            style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()};
  }
  if (auto* label = qobject_cast<QLabel*>(w))
    return {measure ? measure->Of(w, label->text()) : 0, label->contentsRect().width()};
  // The group box sets its title into the top edge, a character's width in from either side.
  if (auto* group = qobject_cast<QGroupBox*>(w)) {
    return {measure ? measure->Of(w, group->title()) : 0, group->width() - 2 * fm.averageCharWidth() - 1};
  }
  return {};
}

// The window of a dialog: its own surface (background, clicks, drops) and the dialog keyboard.
class DialogWindow : public QFrame, public TNativeWindow {
 public:
  DialogWindow(QWidget* parent, HWND parentHandle, int id)
      : QFrame(parent), TNativeWindow(this, parentHandle, id, CTLCOLOR_DLG) {
    // A click on the dialog's own surface is the dialog's message (the main dialog lets the frame be dragged by it).
    MouseMessages = true;
    setAutoFillBackground(true);
    if (parent) setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
  }

  struct TPlaced {
    QWidget* widget;
    const TControlTemplate* control;
    // What the layout last put in the control for its template text; a text the program set since stays.
    QString shown = QString();
  };

  // The controls in template order, placed from now on by Layout.
  void Place(const TDialogTemplate& t, std::vector<TPlaced> controls) {
    Template = &t;
    Placed = std::move(controls);
    Layout();
  }

  // Places the dialog and its controls from the template in the base units of the dialog's font, grown where a
  // control's template text would not fit its place: the fonts of a Linux desktop are wider than the template's,
  // and the controls of its styles take more room around their texts. The English text is the measure, so the
  // dialog has the same size in every language; a translation too long for its place is cut with an ellipsis and
  // shown whole in the control's tip.
  void Layout() {
    if (!Template) return;
    BaseUnits units = UnitsOf(Widths.Of(this, BaseUnitLetters()), fontMetrics().height());
    for (int pass = 0; pass < 4; ++pass) {
      PlaceAt(units);
      double x = units.x;
      for (const TPlaced& p : Placed) {
        // The measure is the template's English text, or the English texts a control names, or else what the
        // control shows; only the one that counts is measured.
        const bool templateText = HasTemplateText(p);
        const QStringList english =
            templateText ? QStringList() : p.widget->property(kLayoutTextsProperty).toStringList();
        TextFit fit = FitOf(p.widget, !templateText && english.isEmpty() ? &Widths : nullptr);
        if (templateText) {
          fit.need = Widths.Of(p.widget, QString::fromUtf8(p.control->text));
        } else if (!english.isEmpty()) {
          for (const QString& text : english) fit.need = std::max(fit.need, Widths.Of(p.widget, text));
        }
        if (fit.need <= fit.room || p.control->cx <= 0) continue;
        const int chrome = p.widget->width() - fit.room;
        x = std::max(x, 4.0 * (fit.need + chrome) / p.control->cx);
      }
      if (x <= units.x) break;
      units.x = x;
    }
    for (TPlaced& p : Placed) FitTemplateText(p);
  }

  int DefaultId = IDOK;

 protected:
  // The dialog watches its controls' keys (the dialog keyboard) and the first exposure of its top-level window.
  bool eventFilter(QObject* watched, QEvent* event) override { return Funnel(watched, event); }
  bool event(QEvent* event) override { return Funnel(this, event) || QFrame::event(event); }

  bool Funnel(QObject* receiver, QEvent* event) override {
    if (receiver == Surface && event->type() == QEvent::Expose) return HoldFirstExpose();
    if (receiver != this)
      return event->type() == QEvent::KeyPress && DialogKey(receiver, static_cast<QKeyEvent*>(event));
    switch (event->type()) {
      case QEvent::FontChange:
        // A control with a style sheet of its own takes no font from its parent; it is given the dialog's.
        for (const TPlaced& p : Placed) {
          if (!p.widget->styleSheet().isEmpty()) p.widget->setFont(font());
        }
        Layout();
        break;
      case QEvent::Show:
        QFrame::event(event);
        Shown();
        return true;
      case QEvent::Paint:
        QFrame::event(event);
        Painted();
        return true;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (AcceptsDroppedFiles(Handle()) && HoldsLocalFiles(drag->mimeData())) drag->acceptProposedAction();
        return true;
      }
      case QEvent::Drop:
        Dropped(static_cast<QDropEvent*>(event));
        return true;
      default:
        break;
    }
    return TNativeWindow::Funnel(receiver, event);
  }

 private:
  // Enter gives the default button's command unless the focus is on another push button, which is then pressed;
  // Escape gives IDCANCEL. Tab and Shift+Tab go to the next and the previous tab stop in template order from any
  // control, also from one that is not a tab stop itself (the list).
  bool DialogKey(QObject* control, QKeyEvent* key) {
    const bool plainTab =
        key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (key->key() == Qt::Key_Backtab || plainTab) {
      return MoveFocus(control, plainTab && !(key->modifiers() & Qt::ShiftModifier));
    }
    if (key->key() == Qt::Key_F6 && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
      return SwitchToList(control);
    }
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      auto* button = qobject_cast<QPushButton*>(control);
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

  // The frame comes before the client: the first non-client paint is announced when the top-level window is
  // first exposed, before anything of the dialog is painted (a handler that closes the window then costs no
  // painting), and the held exposure is delivered after it. Where the window was on screen before the dialog,
  // and for every later paint, it follows the paint. Announcements come from the event loop, so that their
  // handler may open boxes or close the window.
  void Shown() {
    if (NcPainted || Surface) return;
    QWindow* surface = window()->windowHandle();
    if (!surface || window()->testAttribute(Qt::WA_Mapped)) return;
    Surface = surface;
    Surface->installEventFilter(this);
  }

  void Painted() {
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

  // The drop is handed to the window procedure once the drag has ended, so that boxes its handler opens do not
  // keep the file manager waiting.
  void Dropped(QDropEvent* event) {
    if (!AcceptsDroppedFiles(Handle())) return;
    event->acceptProposedAction();
    auto* files = new QMimeData;
    files->setUrls(event->mimeData()->urls());
    QTimer::singleShot(0, this, [this, files] {
      DeliverDrop(Handle(), files);
      delete files;
    });
  }

  static bool HasTemplateText(const TPlaced& p) { return p.control->text && *p.control->text; }

  static QString TextOf(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
    return QString();
  }

  static void SetTextOf(QWidget* w, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
    if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(text);
  }

  // The control's translated template text, whole where it fits its place, else cut at the end with an ellipsis
  // and given whole as the control's tip and accessible name.
  void FitTemplateText(TPlaced& p) {
    if (!HasTemplateText(p)) return;
    const QString current = TextOf(p.widget);
    if (!p.shown.isNull() && current != p.shown) return;
    const QString whole = QCoreApplication::translate("Dialog", p.control->text);
    SetTextOf(p.widget, whole);
    const TextFit fit = FitOf(p.widget, &Widths);
    if (fit.need > fit.room) {
      SetTextOf(p.widget, p.widget->fontMetrics().elidedText(whole, Qt::ElideRight, std::max(fit.room, 0)));
      p.widget->setToolTip(whole);
      if (p.widget->accessibleName().isEmpty()) p.widget->setAccessibleName(whole);
    } else if (!p.shown.isNull() && p.shown != whole) {
      p.widget->setToolTip(QString());
    }
    p.shown = TextOf(p.widget);
  }

  void PlaceAt(const BaseUnits& units) {
    setFixedSize(ToPixels(units, 0, 0, Template->cx, Template->cy).size());
    for (const TPlaced& p : Placed) {
      const TControlTemplate& c = *p.control;
      QRect place = ToPixels(units, c.x, c.y, c.cx, c.cy);
      // The template's height of a combo box is that of the dropped list; the closed box is as high as its font
      // needs.
      if (c.kind == TControlClass::ComboBox) place.setHeight(p.widget->sizeHint().height());
      p.widget->setGeometry(place);
    }
  }

  bool MoveFocus(QObject* from, bool forward) {
    const auto at = std::find_if(Placed.begin(), Placed.end(), [from](const TPlaced& p) {
      return p.widget == from || p.widget->isAncestorOf(qobject_cast<QWidget*>(from));
    });
    if (at == Placed.end()) return false;
    const std::size_t n = Placed.size();
    const auto index = static_cast<std::size_t>(at - Placed.begin());
    for (std::size_t step = 1; step < n; ++step) {
      const TPlaced& p = Placed[(index + (forward ? step : n - step)) % n];
      if (!(p.control->style & WS_TABSTOP) || !p.widget->isVisible() || !p.widget->isEnabled()) continue;
      // The control that has the focus shows it, as after any key that moved the focus.
      window()->setAttribute(Qt::WA_KeyboardFocusChange);
      p.widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
    return true;
  }

  // F6 and Shift+F6 take the focus to the dialog's list box, which is no tab stop, and from it back to the control
  // it came from (or the first tab stop); the Tab cycle stays as the template has it.
  bool SwitchToList(QObject* from) {
    const auto isList = [](const TPlaced& p) { return p.control->kind == TControlClass::ListBox; };
    const auto list = std::find_if(Placed.begin(), Placed.end(), isList);
    if (list == Placed.end() || !list->widget->isVisible() || !list->widget->isEnabled()) return false;
    QWidget* target = nullptr;
    auto* fromWidget = qobject_cast<QWidget*>(from);
    if (fromWidget && (fromWidget == list->widget || list->widget->isAncestorOf(fromWidget))) {
      target = BeforeList;
      if (!target || !target->isVisible() || !target->isEnabled() || target->window() != window()) {
        for (const TPlaced& p : Placed) {
          if ((p.control->style & WS_TABSTOP) && p.widget->isVisible() && p.widget->isEnabled()) {
            target = p.widget;
            break;
          }
        }
      }
    } else {
      BeforeList = fromWidget;
      target = list->widget;
    }
    if (!target) return true;
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    target->setFocus(Qt::OtherFocusReason);
    return true;
  }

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
  const TDialogTemplate* Template = nullptr;
  std::vector<TPlaced> Placed;
  TextWidths Widths;
  QPointer<QWidget> BeforeList;  // where F6 took the focus to the list from
};

double Luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The scheme's text colour where it reads on the background the dialog fixed, else black or white, whichever reads
// better: a dark scheme's light text on the white of an edit field cannot be read.
QColor ReadableOn(const QColor& background, const QColor& schemeText) {
  if (Contrast(schemeText, background) >= 4.5) return schemeText;
  const QColor black(0, 0, 0);
  const QColor white(255, 255, 255);
  return Contrast(black, background) >= Contrast(white, background) ? black : white;
}

// Colours each control with the brush its parent answers to WM_CTLCOLOR, and its text so that it reads on it.
void ApplyControlColor(HWND dialog, QWidget* widget, HWND control) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  HBRUSH brush = nullptr;
  int mode = OPAQUE;
  {
    TDeviceContext dc(scratch, widget->font());
    brush = reinterpret_cast<HBRUSH>(
        ::SendMessage(dialog, WM_CTLCOLOR, reinterpret_cast<WPARAM>(&dc), reinterpret_cast<LPARAM>(control)));
    mode = dc.BkMode;
  }
  if (!brush) return;
  const COLORREF c = BrushColor(brush);
  const QColor color(GetRValue(c), GetGValue(c), GetBValue(c));
  QPalette palette = widget->palette();
  const uint type = control->ctlColorType;
  if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX) {
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Text, ReadableOn(color, palette.color(QPalette::Text)));
  } else {
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, ReadableOn(color, palette.color(QPalette::WindowText)));
    if (type == CTLCOLOR_DLG) {
      palette.setColor(QPalette::Button, color);
      palette.setColor(QPalette::ButtonText, ReadableOn(color, palette.color(QPalette::ButtonText)));
    }
  }
  widget->setPalette(palette);
  // A transparent background mode means the control's text has no box of its own.
  if (type != CTLCOLOR_DLG) widget->setAutoFillBackground(mode == OPAQUE && type != CTLCOLOR_STATIC);
}

// Names the controls (their widgets in template order) for assistive technology as the template says: a label
// becomes the buddy of its control, which Qt then names by it; a name or description of its own is set on the
// control.
void NameControls(const TDialogTemplate& t, const std::vector<QWidget*>& widgets) {
  const auto widgetWhere = [&](auto matches) -> QWidget* {
    for (std::size_t i = 0; i < t.controls.size() && i < widgets.size(); ++i) {
      if (matches(t.controls[i])) return widgets[i];
    }
    return nullptr;
  };
  for (const TControlAccessTemplate& a : t.access) {
    QWidget* control = widgetWhere([&](const TControlTemplate& c) { return c.id == a.id; });
    if (!control) continue;
    if (a.label) {
      auto* label = qobject_cast<QLabel*>(widgetWhere([&](const TControlTemplate& c) {
        return c.kind == TControlClass::Static && c.text && std::strcmp(c.text, a.label) == 0;
      }));
      if (label) {
        label->setBuddy(control);
        // A combo box reads as its current text where it has no name of its own.
        control->setAccessibleName(label->text());
      }
    }
    if (a.name) control->setAccessibleName(QString::fromStdString(Translate("Dialog", a.name)));
    if (a.description) control->setAccessibleDescription(QString::fromStdString(Translate("Dialog", a.description)));
  }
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
  if (QWidget* window = WidgetOf(HWindow)) return {window->width(), window->height()};
  const TDialogTemplate* t = FindDialogResource(ResId);
  if (!t) return {};
  const BaseUnits units = DialogBaseUnits(DialogFont(*t));
  const QRect r = ToPixels(units, 0, 0, t->cx, t->cy);
  return {r.width(), r.height()};
}

bool TDialog::Create() {
  if (HWindow) return true;
  const TDialogTemplate* t = FindDialogResource(ResId);
  if (!t) throw xmsg(Substitute(Translate("Dialog", "The dialog resource %1 is missing."), {std::to_string(ResId)}));

  QWidget* parentWidget = Parent ? WidgetOf(Parent->HWindow) : nullptr;
  auto* window = new DialogWindow(parentWidget, Parent ? Parent->HWindow : nullptr, Attr.Id);
  // Not set on the window: it inherits the application's font, and follows it when the desktop's font changes.
  const QFont font = DialogFont(*t);
  window->setWindowTitle(TitleText(t->caption));
  window->setObjectName(QString::fromLatin1(GetClassName()));
  const BaseUnits units = DialogBaseUnits(font);
  if (!parentWidget) window->move(ToPixels(units, t->x, t->y, t->cx, t->cy).topLeft());
  HWindow = window->Handle();
  HWindow->object = this;

  // Controls in template order, which is the tab order.
  QWidget* previous = nullptr;
  std::vector<std::pair<QWidget*, HWND>> controls;
  std::vector<DialogWindow::TPlaced> placed;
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
    placed.push_back({w, &c});
  }
  window->Place(*t, std::move(placed));
  std::vector<QWidget*> widgets;
  for (auto& [w, handle] : controls) widgets.push_back(w);
  NameControls(*t, widgets);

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
  // What the setup put into the controls (the items of a combo box) must fit too.
  window->Layout();
  return true;
}

void TDialog::SetupWindow() { TWindow::SetupWindow(); }

int TDialog::MessageBox(std::string_view text, std::string_view caption, UINT type) {
  return ::MessageBox(HWindow, text, caption, type);
}

void TDialog::CloseWindow(int retVal) {
  if (CanClose()) Destroy(retVal);
}

void TDialog::Destroy(int retVal) {
  ReturnValue = retVal;
  TWindow::Destroy(retVal);
}

void TDialog::CmOk() { CloseWindow(IDOK); }
void TDialog::CmCancel() { CloseWindow(IDCANCEL); }

void FitToScreen(QWidget* window, QWidget* client) {
  const QScreen* screen = window->screen();
  if (!screen || !client) return;
  const QRect area = screen->availableGeometry();
  for (int step = 0; step < 40; ++step) {
    window->adjustSize();
    // The desktop's frame around the window: a title bar of about two lines of text and thin edges.
    const int title = 2 * QFontMetrics(QApplication::font()).height();
    const QSize need = window->sizeHint() + QSize(title / 4, title);
    if (need.width() <= area.width() && need.height() <= area.height()) return;
    QFont font = client->font();
    if (font.pointSizeF() > 0) {
      if (font.pointSizeF() <= 4) return;
      font.setPointSizeF(std::max(4.0, font.pointSizeF() * 0.92));
    } else {
      if (font.pixelSize() <= 5) return;
      font.setPixelSize(std::max(5, font.pixelSize() * 92 / 100));
    }
    client->setFont(font);
  }
}
