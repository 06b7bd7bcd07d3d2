#include "platform/controls/list_box_window_p.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/list_box_accessible_p.h"
#include "platform/controls/list_items_p.h"
#include "platform/drawing/device_context.h"
#include "platform/drawing/gdi.h"
#include "platform/window/cursor_scope_p.h"
#include "platform/window/native_window_p.h"
#include "platform/window/resource.h"

namespace {

// Keys of WM_KEYDOWN that the list box answers.
constexpr WPARAM kVkPrior = 0x21;
constexpr WPARAM kVkNext = 0x22;
constexpr WPARAM kVkEnd = 0x23;
constexpr WPARAM kVkHome = 0x24;
constexpr WPARAM kVkLeft = 0x25;
constexpr WPARAM kVkUp = 0x26;
constexpr WPARAM kVkRight = 0x27;
constexpr WPARAM kVkDown = 0x28;
constexpr WPARAM kVkSpace = 0x20;

constexpr int kWheelLines = 3;

WPARAM NavigationKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp:
      return kVkPrior;
    case Qt::Key_PageDown:
      return kVkNext;
    case Qt::Key_End:
      return kVkEnd;
    case Qt::Key_Home:
      return kVkHome;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Up:
      return kVkUp;
    case Qt::Key_Right:
      return kVkRight;
    case Qt::Key_Down:
      return kVkDown;
    case Qt::Key_Space:
      return kVkSpace;
    default:
      return 0;
  }
}

const std::string& TextArg(LPARAM lParam) { return *reinterpret_cast<const std::string*>(lParam); }

// A single-selection list box whose items are drawn by its parent (WM_DRAWITEM) into a backing image; the
// widget's paint only shows that image.
//
// Drawing is deferred: a change records what the native list box would draw (the whole visible part, or one item
// with ODA_SELECT or ODA_FOCUS) and the requests go out at the next paint, for visible items only. However many
// changes come between two paints, each visible item gets at most one request of each kind, drawn with its state
// at that moment.
//
// Assistive technology reads it through Qt's accessibility interfaces (list_box_accessible.cpp): a list whose
// children are the items, told of every change here.
class ListBoxWindow : public QAbstractScrollArea, public TNativeWindow, public TAccessibleList {
 public:
  ListBoxWindow(QWidget* parent, HWND parentHandle, int id, std::uint32_t style)
      : QAbstractScrollArea(parent),
        TNativeWindow(this, parentHandle, id, CTLCOLOR_LISTBOX),
        Style(style),
        Access(*this) {
    InstallListBoxAccessibility();
    setFrameStyle((style & WS_BORDER) ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setLineWidth(1);
    setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Without a horizontal extent the list box shows no horizontal bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
      if (!SyncingScrollBar) ScrollTo(value);
    });
  }

  LRESULT NativeProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case LB_ADDSTRING:
        return Insert(Count(), TextArg(lParam));
      case LB_INSERTSTRING: {
        const int index = static_cast<int>(wParam);
        if (index == -1) return Insert(Count(), TextArg(lParam));
        if (index < 0 || index > Count()) return LB_ERR;
        return Insert(index, TextArg(lParam));
      }
      case LB_INITSTORAGE:
        // wParam items of lParam bytes in all are about to be added.
        Items.Reserve(static_cast<std::size_t>(Count()) + wParam, static_cast<std::size_t>(lParam));
        return Count() + static_cast<LRESULT>(wParam);
      case LB_DELETESTRING:
        return Delete(static_cast<int>(wParam));
      case LB_RESETCONTENT:
        Reset();
        return 0;
      case LB_SETCURSEL:
        return SetCurSel(static_cast<int>(wParam));
      case LB_GETCURSEL:
        return Selected < 0 ? LB_ERR : Selected;
      case LB_GETTEXT: {
        const int index = static_cast<int>(wParam);
        if (!Valid(index)) return LB_ERR;
        auto* text = reinterpret_cast<std::string*>(lParam);
        *text = Items.At(static_cast<std::size_t>(index));
        return static_cast<LRESULT>(text->size());
      }
      case LB_VISITSTRINGS: {
        const ListBoxVisit& visit = *reinterpret_cast<const ListBoxVisit*>(lParam);
        for (std::size_t i = 0; i < Items.Size(); ++i) visit(Items.At(i));
        return Count();
      }
      case LB_REWRITESTRINGS:
        return Rewrite(*reinterpret_cast<const ListBoxRewrite*>(lParam));
      case LB_GETTEXTLEN: {
        const int index = static_cast<int>(wParam);
        if (!Valid(index)) return LB_ERR;
        return static_cast<LRESULT>(Items.At(static_cast<std::size_t>(index)).size());
      }
      case LB_GETCOUNT:
        return Count();
      case LB_GETTOPINDEX:
        return Top;
      case LB_GETITEMRECT: {
        const int index = static_cast<int>(wParam);
        if (!Valid(index)) return LB_ERR;
        *reinterpret_cast<TRect*>(lParam) = ItemRect(index);
        return TRUE;
      }
      case LB_GETITEMHEIGHT:
        return ItemHeight();
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        ButtonDown(lParam, message == WM_LBUTTONDBLCLK);
        return 0;
      case WM_MOUSEMOVE:
        if (Captured) Track(lParam);
        return 0;
      case WM_LBUTTONUP:
        Captured = false;
        return 0;
      case WM_KEYDOWN:
        Navigate(wParam);
        return 0;
      case WM_SETFOCUS:
        SetFocused(true);
        return 0;
      case WM_KILLFOCUS:
        SetFocused(false);
        return 0;
      case WM_SETCURSOR:
        viewport()->setCursor(Qt::ArrowCursor);
        return FALSE;
      default:
        return TNativeWindow::NativeProc(message, wParam, lParam);
    }
  }

  // What the accessible interfaces read.
  QWidget* ListWidget() override { return this; }
  int ItemCount() const override { return Count(); }
  int SelectedItem() const override { return Selected; }
  int CaretItem() const override { return Caret; }
  bool ListFocused() const override { return Focused; }
  QRect ItemScreenRect(int index) const override {
    if (!Valid(index) || !Shown(index) || !isVisible()) return {};
    const TRect r = ItemRect(index);
    const QRect place = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) & viewport()->rect();
    return QRect(viewport()->mapToGlobal(place.topLeft()), place.size());
  }
  TListItemAccess DescribeItem(int index) override {
    if (auto* box = dynamic_cast<TListBox*>(Handle()->object)) return box->DescribeItem(index);
    TListItemAccess access;
    if (Valid(index)) access.name = Items.At(static_cast<std::size_t>(index));
    return access;
  }
  void ChooseItem(int index) override { Choose(index); }
  // Space goes to the window procedure, where the list's object may answer it.
  void ToggleSelected() override { ::SendMessage(Handle(), WM_KEYDOWN, kVkSpace, 0); }
  TListAccessTracker& AccessTracker() override { return Access; }

 protected:
  // The area's own events and those of its client area (the viewport) enter through the one funnel.
  bool event(QEvent* event) override { return Funnel(this, event) || QAbstractScrollArea::event(event); }
  bool viewportEvent(QEvent* event) override {
    return Funnel(viewport(), event) || QAbstractScrollArea::viewportEvent(event);
  }

  bool Funnel(QObject* receiver, QEvent* event) override {
    if (receiver == viewport()) return ClientEvent(event);
    if (receiver != this) return TNativeWindow::Funnel(receiver, event);
    switch (event->type()) {
      case QEvent::FocusIn:
        ::SendMessage(Handle(), WM_SETFOCUS, 0, 0);
        break;
      case QEvent::FocusOut:
        ::SendMessage(Handle(), WM_KILLFOCUS, 0, 0);
        break;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (const WPARAM vk = NavigationKey(key->key())) {
          ::SendMessage(Handle(), WM_KEYDOWN, vk, 0);
          return true;
        }
        break;
      }
      case QEvent::Show:
        if (ScrollBarStale) SyncScrollBar();
        break;
      default:
        break;
    }
    return TNativeWindow::Funnel(receiver, event);
  }

 private:
  // Events of the client area: the mouse (with the cursor asked for first), the wheel, paint and changes of its
  // size and font.
  bool ClientEvent(QEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseMove && !Captured &&
            !viewport()->rect().contains(mouse->position().toPoint())) {
          return true;
        }
        UINT mouseMsg = WM_MOUSEMOVE;
        if (event->type() != QEvent::MouseMove)
          mouseMsg = mouse->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        {
          const TCursorScope cursorWindow(viewport());
          ::SendMessage(Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()),
                        MAKELPARAM(static_cast<int>(HTCLIENT), static_cast<int>(mouseMsg)));
        }
        FunnelMouse(event);
        return true;
      }
      case QEvent::MouseButtonRelease:
        FunnelMouse(event);
        return true;
      case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        WheelRemainder += wheel->angleDelta().y();
        const int notches = WheelRemainder / 120;
        WheelRemainder -= notches * 120;
        if (notches != 0) ScrollTo(Top - notches * kWheelLines);
        return true;
      }
      case QEvent::Paint:
        Paint();
        return true;
      case QEvent::FontChange:
        CachedItemHeight = 0;
        SyncScrollBar();
        InvalidateAll();
        return false;
      case QEvent::Resize:
        SyncScrollBar();
        InvalidateAll();
        return false;
      default:
        return false;
    }
  }

  struct TPendingDraw {
    int index;  // -1: the focus row of an empty list
    UINT action;
  };

  int Count() const { return static_cast<int>(Items.Size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  // Owner-drawn fixed items are as high as the list box font needs, with a pixel of air above and below.
  int ItemHeight() const {
    if (CachedItemHeight == 0) CachedItemHeight = std::max(1, viewport()->fontMetrics().height() + 2);
    return CachedItemHeight;
  }
  // Rows shown, the last one possibly cut.
  int VisibleRows() const { return (viewport()->height() + ItemHeight() - 1) / ItemHeight(); }
  int WholeRows() const { return std::max(1, viewport()->height() / ItemHeight()); }
  int MaxTop() const { return std::max(0, Count() - WholeRows()); }

  TRect ItemRect(int index) const {
    const int h = ItemHeight();
    const int top = (index - Top) * h;
    return {0, top, viewport()->width(), top + h};
  }

  bool Shown(int index) const { return index >= Top && index < Top + VisibleRows(); }

  // Drawing requests -------------------------------------------------------------------------------------------

  void RequestRepaint() {
    if (!RepaintRequested) {
      RepaintRequested = true;
      viewport()->update();
    }
  }

  void InvalidateAll() {
    AllDirty = true;
    Pending.clear();
    RequestRepaint();
  }

  // Records one request for an item. The same request again moves to the end, so the last request for an item is
  // the one whose drawing stays.
  void Invalidate(int index, UINT action) {
    if (AllDirty) return;
    if (index >= 0 && !Shown(index)) return;
    std::erase_if(Pending, [&](const TPendingDraw& p) { return p.index == index && p.action == action; });
    Pending.push_back({index, action});
    RequestRepaint();
  }

  UINT StateOf(int index) const {
    UINT state = 0;
    if (index >= 0 && index == Selected) state |= ODS_SELECTED;
    if (Focused && (index == Caret || (index < 0 && Count() == 0))) state |= ODS_FOCUS;
    return state;
  }

  void SendDrawItem(int index, UINT action) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(Handle()->id);
    dis.itemID = index;
    dis.itemAction = action;
    dis.itemState = StateOf(index);
    dis.hwndItem = Handle();
    dis.rcItem = index < 0 ? TRect{0, 0, viewport()->width(), ItemHeight()} : ItemRect(index);
    TDeviceContext dc(Image, viewport()->font());
    dis.hDC = &dc;
    ::SendMessage(Handle()->parent, WM_DRAWITEM, static_cast<WPARAM>(Handle()->id), reinterpret_cast<LPARAM>(&dis));
  }

  void Paint() {
    RepaintRequested = false;
    // The image has the pixel ratio of the list's screen, so that items are drawn as sharp as the rest of the
    // window; the drawing itself is in device-independent pixels.
    const QSize size = viewport()->size().expandedTo(QSize(1, 1));
    const qreal ratio = viewport()->devicePixelRatioF();
    if (Image.deviceIndependentSize().toSize() != size || Image.devicePixelRatio() != ratio) {
      Image = QImage((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
      Image.setDevicePixelRatio(ratio);
      AllDirty = true;
    }
    if (AllDirty) {
      AllDirty = false;
      Pending.clear();
      Image.fill(palette().color(QPalette::Base));
      const int last = std::min(Count(), Top + VisibleRows());
      for (int i = Top; i < last; ++i) SendDrawItem(i, ODA_DRAWENTIRE);
      if (Count() == 0 && Focused) SendDrawItem(-1, ODA_DRAWENTIRE);
    } else {
      // Each request may change the state of the list (a handler is free to), so take the list first.
      const std::vector<TPendingDraw> requests = std::exchange(Pending, {});
      for (const TPendingDraw& p : requests) {
        if (p.index < 0 ? Count() == 0 : Shown(p.index) && Valid(p.index)) SendDrawItem(p.index, p.action);
      }
    }
    QPainter painter(viewport());
    painter.drawImage(0, 0, Image);
  }

  // Items ------------------------------------------------------------------------------------------------------

  int Insert(int index, const std::string& text) {
    const bool wasEmpty = Count() == 0;
    Items.Insert(static_cast<std::size_t>(index), text);
    if (Selected >= index) ++Selected;
    if (wasEmpty) {
      Caret = 0;
    } else if (Caret >= index) {
      ++Caret;
    }
    if (index < Top) ++Top;
    ItemsChanged(index);
    Access.Inserted(index);
    return index;
  }

  LRESULT Delete(int index) {
    if (!Valid(index)) return LB_ERR;
    Access.Removing(index);
    Items.Erase(static_cast<std::size_t>(index));
    if (Selected == index) {
      Selected = -1;
    } else if (Selected > index) {
      --Selected;
    }
    if (Caret > index) --Caret;
    Caret = std::clamp(Caret, 0, std::max(0, Count() - 1));
    if (index < Top) --Top;
    Top = std::clamp(Top, 0, MaxTop());
    ItemsChanged(index);
    return Count();
  }

  // Each item that `rewrite` changes takes its new text in its place: the selection, caret and scroll position stay,
  // and the list is drawn again once. Returns how many items changed.
  LRESULT Rewrite(const ListBoxRewrite& rewrite) {
    LRESULT changed = 0;
    std::string text;
    for (std::size_t i = 0; i < Items.Size(); ++i) {
      if (!rewrite(Items.At(i), text)) continue;
      Access.Rewriting(static_cast<int>(i));
      Items.Erase(i);
      Items.Insert(i, text);
      Access.Rewritten(static_cast<int>(i));
      ++changed;
    }
    if (changed > 0) ItemsChanged(0);
    return changed;
  }

  void Reset() {
    Items.Clear();
    Selected = -1;
    Caret = 0;
    Top = 0;
    Captured = false;
    ItemsChanged(0);
    Access.Cleared();
  }

  // The items from `index` on moved; the ones above it are drawn as they were.
  void ItemsChanged(int index) {
    ScheduleScrollBarSync();
    if (index < Top + VisibleRows() || Count() == 0) InvalidateAll();
  }

  // Selection, caret and focus ---------------------------------------------------------------------------------

  LRESULT SetCurSel(int index) {
    if (index < 0) {
      ChangeSelection(-1, Caret);
      return LB_ERR;
    }
    if (!Valid(index)) return LB_ERR;
    ChangeSelection(index, index);
    MakeVisible(index);
    return index;
  }

  // Returns whether the selection changed.
  bool ChangeSelection(int selected, int caret) {
    const int oldSelected = Selected;
    const int oldCaret = Caret;
    Selected = selected;
    Caret = caret;
    if (oldCaret != caret && Focused) Invalidate(oldCaret, ODA_FOCUS);
    if (oldSelected != selected) {
      if (oldSelected >= 0) Invalidate(oldSelected, ODA_SELECT);
      if (selected >= 0) Invalidate(selected, ODA_SELECT);
    }
    if (oldCaret != caret && Focused) Invalidate(caret, ODA_FOCUS);
    if (oldSelected != selected) Access.SelectionChanged(selected);
    return oldSelected != selected;
  }

  // A user's choice: selects, shows and tells the parent.
  void Choose(int index) {
    if (!Valid(index)) return;
    const bool changed = ChangeSelection(index, index);
    MakeVisible(index);
    if (changed && (Style & LBS_NOTIFY)) NotifyParent(LBN_SELCHANGE);
  }

  void SetFocused(bool focused) {
    if (!focused) Captured = false;
    if (Focused == focused) return;
    Focused = focused;
    Invalidate(Count() == 0 ? -1 : Caret, ODA_FOCUS);
    Access.FocusChanged();
  }

  void MakeVisible(int index) {
    if (index < Top) {
      ScrollTo(index);
    } else if (index >= Top + WholeRows()) {
      ScrollTo(index - WholeRows() + 1);
    }
  }

  void ScrollTo(int top) {
    top = std::clamp(top, 0, MaxTop());
    if (top == Top) return;
    Top = top;
    ScheduleScrollBarSync();
    InvalidateAll();
  }

  // The scroll bar follows the list once per turn of the event loop, not once per item change; a hidden list
  // (one whose dialog was just closed, say) catches up when it is shown again.
  void ScheduleScrollBarSync() {
    if (ScrollBarStale) return;
    ScrollBarStale = true;
    QPointer<ListBoxWindow> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->ScrollBarStale && self->isVisible()) self->SyncScrollBar();
    });
  }

  void SyncScrollBar() {
    ScrollBarStale = false;
    QScrollBar* bar = verticalScrollBar();
    // The area watches the range to show or hide the bar, so its signals stay on; our own reaction is held back.
    SyncingScrollBar = true;
    bar->setRange(0, MaxTop());
    bar->setPageStep(WholeRows());
    bar->setValue(Top);
    SyncingScrollBar = false;
  }

  // Mouse and keyboard -----------------------------------------------------------------------------------------

  int ItemAt(int y) const {
    const int row = y < 0 ? -1 - (-y - 1) / ItemHeight() : y / ItemHeight();
    return std::clamp(Top + row, 0, std::max(0, Count() - 1));
  }

  void ButtonDown(LPARAM lParam, bool doubleClick) {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    Captured = true;
    if (Count() > 0) {
      const TPoint p{static_cast<int16>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                     static_cast<int16>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
      Choose(ItemAt(p.y));
    }
    if (doubleClick && (Style & LBS_NOTIFY)) NotifyParent(LBN_DBLCLK);
  }

  // While the button is held the selection follows the mouse, scrolling when it leaves the list.
  void Track(LPARAM lParam) {
    if (Count() == 0) return;
    const int y = static_cast<int16>(HIWORD(static_cast<std::uintptr_t>(lParam)));
    int index = ItemAt(y);
    if (y < 0) index = std::max(0, Top - 1);
    if (y >= viewport()->height()) index = std::min(Count() - 1, Top + WholeRows());
    Choose(index);
  }

  void Navigate(WPARAM key) {
    if (Count() == 0) return;
    const int from = Selected >= 0 ? Selected : Caret;
    const int page = std::max(1, WholeRows() - 1);
    int to = from;
    switch (key) {
      // A list of one column takes Left and Right as Up and Down.
      case kVkLeft:
      case kVkUp:
        to = Selected >= 0 ? from - 1 : from;
        break;
      case kVkRight:
      case kVkDown:
        to = Selected >= 0 ? from + 1 : from;
        break;
      case kVkHome:
        to = 0;
        break;
      case kVkEnd:
        to = Count() - 1;
        break;
      case kVkPrior:
        to = from - page;
        break;
      case kVkNext:
        to = from + page;
        break;
      default:
        return;
    }
    Choose(std::clamp(to, 0, Count() - 1));
  }

  const std::uint32_t Style;
  TListItems Items;
  int Selected = -1;
  int Caret = 0;
  int Top = 0;
  bool Focused = false;
  bool Captured = false;
  int WheelRemainder = 0;
  mutable int CachedItemHeight = 0;

  QImage Image;
  bool AllDirty = true;
  bool RepaintRequested = false;
  bool ScrollBarStale = false;
  bool SyncingScrollBar = false;
  std::vector<TPendingDraw> Pending;
  TListAccessTracker Access;
};

}  // namespace

QWidget* CreateListBoxWindow(QWidget* parent, HWND parentHandle, int id, std::uint32_t style) {
  return new ListBoxWindow(parent, parentHandle, id, style);
}
