#include "showstate/window_watcher.h"

#include <poll.h>
#include <unistd.h>

#include <xcb/xcb_icccm.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/base/text.h"

namespace {

using std::chrono::milliseconds;

// A window manager may drop a request that arrives while it is still setting a window up, so one repeat follows;
// after that the window manager has had its say.
constexpr milliseconds kRepeatAfter{500};
constexpr milliseconds kConfirmFor{2000};
// A window may be iconic for a few milliseconds and then normal again (fvwm3 with a program that maps its window
// once more): a state counts once a second look this much later still finds it.
constexpr milliseconds kHoldFor{300};

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Host names compare without case, and a bare name matches its fully qualified form.
bool SameHost(const std::string& a, const std::string& b) {
  const std::string x = AsciiLowered(a);
  const std::string y = AsciiLowered(b);
  return x == y || x.substr(0, x.find('.')) == y.substr(0, y.find('.'));
}

std::string HostName() {
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return name.data();
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : XCB_NONE;
}

}  // namespace

struct WindowWatcher::Facts {
  bool managed = false;   // the window manager has given it a WM_STATE other than Withdrawn
  bool viewable = false;  // mapped, and so are the windows it lies in (asked only when noticing windows)
  bool iconic = false;
  bool hasPid = false;
  uint32_t pid = 0;
  std::string startupId;
  xcb_window_t group = XCB_NONE;  // WM_HINTS window group, whose leader may carry the startup id instead
  std::string instance;
  std::string className;
  bool hasMachine = false;
  std::string machine;
  bool applicationWindow = true;  // not a dock, menu, splash screen or the like
  bool hidden = false;
  bool maximizedVert = false;
  bool maximizedHorz = false;
};

WindowWatcher::WindowWatcher(ProcessFamily& family, std::string startupId, WindowChange change)
    : family_(family), startupId_(std::move(startupId)), change_(change), host_(HostName()) {}

WindowWatcher::~WindowWatcher() {
  if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
  if (connection_) xcb_disconnect(connection_);
}

bool WindowWatcher::Connect() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return false;
  connection_ = xcb_connect(nullptr, &screen_);
  if (xcb_connection_has_error(connection_)) return false;
  xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
  if (!cookies || !xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr)) return false;
  ewmhReady_ = true;
  if (screen_ < 0 || screen_ >= ewmh_.nb_screens) return false;
  root_ = ewmh_.screens[screen_]->root;

  // An EWMH window manager names a child window on the root, and that window names itself. Noticing a window
  // needs none: the server says when a window is mapped.
  if (change_ != WindowChange::Notice) {
    xcb_window_t check = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, root_), &check,
                                                nullptr))
      return false;
    xcb_window_t self = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, check), &self,
                                                nullptr) ||
        self != check)
      return false;
  }

  // A request of an extension the server lacks would close the connection, so its presence is asked first.
  const xcb_query_extension_reply_t* resExtension = xcb_get_extension_data(connection_, &xcb_res_id);
  if (resExtension && resExtension->present) {
    XcbReply<xcb_res_query_version_reply_t> res(
        xcb_res_query_version_reply(connection_, xcb_res_query_version(connection_, 1, 2), nullptr));
    clientIds_ = res && (res->server_major > 1 || (res->server_major == 1 && res->server_minor >= 2));
  }

  wmState_ = InternAtom(connection_, "WM_STATE");
  wmChangeState_ = InternAtom(connection_, "WM_CHANGE_STATE");
  startupIdAtom_ = InternAtom(connection_, "_NET_STARTUP_ID");
  return wmState_ != XCB_NONE && wmChangeState_ != XCB_NONE && startupIdAtom_ != XCB_NONE;
}

std::vector<xcb_window_t> WindowWatcher::TopLevelWindows() {
  std::vector<xcb_window_t> windows;
  XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
  }
  xcb_ewmh_get_windows_reply_t clients;
  if (xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, screen_), &clients, nullptr)) {
    windows.insert(windows.end(), clients.windows, clients.windows + clients.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&clients);
  }
  return windows;
}

void WindowWatcher::SetKnownWindows(std::set<xcb_window_t> known) { known_ = std::move(known); }

bool WindowWatcher::Run(Clock::time_point deadline) {
  // Listen first, then look at what is already there, so a window that appears in between is not missed.
  const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootMask);
  XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < count && target_ == XCB_NONE; ++i) Watch(children[i], Known(children[i]));
  }
  if (target_ == XCB_NONE) WatchClientList(true);

  const int fd = xcb_get_file_descriptor(connection_);
  bool repeated = false;
  // Since when the state asked for has been seen, and whether it was asked for once more after it did not hold.
  bool reached = false;
  Clock::time_point reachedAt{};
  bool askedAgain = false;
  for (;;) {
    // A display that sends events faster than they are looked at must not hold us past the deadline.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      Handle(event);
      std::free(event);
      if (target_ == XCB_NONE && Clock::now() >= deadline) break;
    }
    if (xcb_connection_has_error(connection_)) return target_ != XCB_NONE;

    const Clock::time_point now = Clock::now();
    Clock::time_point wake = deadline;
    if (target_ != XCB_NONE) {
      // A window that went away, or one only to be noticed, needs nothing more.
      if (gone_ || (done_ && change_ == WindowChange::Notice)) {
        Sync();
        return true;
      }
      if (done_ && !reached) {
        reached = true;
        reachedAt = now;
      }
      if (done_ && now >= reachedAt + kHoldFor) {
        done_ = Achieved(Read(target_));
        if (done_) {
          Sync();
          return true;
        }
      }
      if (!done_ && reached) {
        // The state was reached and then lost: asked for once more, and where that does not hold either, missed.
        reached = false;
        if (askedAgain) return ReportMiss();
        Request(target_);
        askedAgain = repeated = true;
        requestedAt_ = now;
      }
      const Clock::time_point confirmUntil = std::min(requestedAt_ + kConfirmFor, std::max(deadline, requestedAt_));
      if (!done_ && now >= confirmUntil) return ReportMiss();
      if (!done_ && !repeated && now >= requestedAt_ + kRepeatAfter) {
        Request(target_);
        repeated = true;
      }
      if (done_) {
        wake = reachedAt + kHoldFor;
      } else {
        wake = repeated ? confirmUntil : std::min(confirmUntil, requestedAt_ + kRepeatAfter);
      }
    } else if (now >= deadline) {
      return false;
    }

    xcb_flush(connection_);
    const auto wait = std::chrono::duration_cast<milliseconds>(wake - now).count() + 1;
    // poll() passes over a negative descriptor.
    pollfd watch[2] = {{fd, POLLIN, 0}, {endWhenClosed_, POLLIN, 0}};
    if (poll(watch, 2, static_cast<int>(std::clamp<long long>(wait, 1, 60000))) > 0 && watch[1].revents &&
        Closed(endWhenClosed_))
      return false;
  }
}

bool WindowWatcher::ReportMiss() {
  missed_ = true;
  std::fprintf(stderr, "tarvo-showstate: window 0x%x did not stay %s\n", static_cast<unsigned>(target_),
               change_ == WindowChange::Minimize ? "minimized" : "maximized");
  Sync();
  return false;
}

bool WindowWatcher::Closed(int fd) {
  char buffer[256];
  const ssize_t count = read(fd, buffer, sizeof buffer);
  return count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN);
}

void WindowWatcher::Handle(const xcb_generic_event_t* event) {
  switch (event->response_type & 0x7F) {
    case XCB_CREATE_NOTIFY: {
      const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
      if (created->parent == root_ && !created->override_redirect) Watch(created->window, false);
      break;
    }
    case XCB_REPARENT_NOTIFY: {
      // A window manager that gives up a window hands it back to the root; into a frame it stays watched.
      const auto* reparented = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
      if (reparented->parent == root_ && !reparented->override_redirect) Watch(reparented->window, false);
      break;
    }
    case XCB_MAP_NOTIFY:
      Consider(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
      break;
    case XCB_DESTROY_NOTIFY: {
      const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window;
      watched_.erase(window);
      if (window == target_) gone_ = true;
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (changed->window == root_) {
        if (changed->atom == ewmh_._NET_CLIENT_LIST) WatchClientList(false);
      } else if (changed->window == target_) {
        if (changed->atom == wmState_ || changed->atom == ewmh_._NET_WM_STATE) done_ = Achieved(Read(target_));
      } else if (changed->atom == wmState_ || changed->atom == ewmh_._NET_WM_PID || changed->atom == startupIdAtom_ ||
                 changed->atom == XCB_ATOM_WM_CLASS || changed->atom == XCB_ATOM_WM_CLIENT_MACHINE ||
                 changed->atom == ewmh_._NET_WM_WINDOW_TYPE) {
        Consider(changed->window);
      }
      break;
    }
    default:  // errors about windows that vanished while we looked at them, and events of no interest
      break;
  }
}

void WindowWatcher::WatchClientList(bool existedBefore) {
  xcb_ewmh_get_windows_reply_t clients;
  if (!xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, screen_), &clients, nullptr)) return;
  for (uint32_t i = 0; i < clients.windows_len && target_ == XCB_NONE; ++i)
    Watch(clients.windows[i], existedBefore && Known(clients.windows[i]));
  xcb_ewmh_get_windows_reply_wipe(&clients);
}

bool WindowWatcher::Known(xcb_window_t window) const { return !known_ || known_->count(window) > 0; }

void WindowWatcher::Watch(xcb_window_t window, bool existedBefore) {
  if (target_ != XCB_NONE || !watched_.emplace(window, existedBefore).second) return;
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
  Consider(window);
}

void WindowWatcher::Consider(xcb_window_t window) {
  if (target_ != XCB_NONE) return;
  const auto known = watched_.find(window);
  if (known == watched_.end()) return;
  const Facts facts = Read(window);
  // Until the window manager has taken the window on, it would apply the window's own initial state over ours. A
  // window only to be noticed counts once it is mapped, with or without a window manager.
  const bool there = facts.managed || (change_ == WindowChange::Notice && facts.viewable);
  if (!there || !facts.applicationWindow || !Matches(facts, known->second)) return;
  target_ = window;
  requestedAt_ = Clock::now();
  if (Achieved(facts)) {
    done_ = true;
    return;
  }
  Request(window);
}

WindowWatcher::Facts WindowWatcher::Read(xcb_window_t window) {
  // All requests go out before the first reply is awaited: one round trip per window.
  const xcb_get_property_cookie_t stateCookie = xcb_get_property(connection_, 0, window, wmState_, wmState_, 0, 2);
  const xcb_get_property_cookie_t pidCookie = xcb_ewmh_get_wm_pid(&ewmh_, window);
  const xcb_get_property_cookie_t startupCookie = RequestStartupId(window);
  const xcb_get_property_cookie_t hintsCookie = xcb_icccm_get_wm_hints(connection_, window);
  const xcb_get_property_cookie_t classCookie =
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024);
  const xcb_get_property_cookie_t machineCookie = xcb_icccm_get_wm_client_machine(connection_, window);
  const xcb_get_property_cookie_t typeCookie = xcb_ewmh_get_wm_window_type(&ewmh_, window);
  const xcb_get_property_cookie_t netStateCookie = xcb_ewmh_get_wm_state(&ewmh_, window);
  xcb_res_query_client_ids_cookie_t clientCookie{};
  if (clientIds_) {
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    clientCookie = xcb_res_query_client_ids(connection_, 1, &spec);
  }

  xcb_get_window_attributes_cookie_t attributesCookie{};
  if (change_ == WindowChange::Notice) attributesCookie = xcb_get_window_attributes(connection_, window);

  Facts facts;
  if (change_ == WindowChange::Notice) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr));
    facts.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  XcbReply<xcb_get_property_reply_t> state(xcb_get_property_reply(connection_, stateCookie, nullptr));
  if (state && state->format == 32 && xcb_get_property_value_length(state.get()) >= 4) {
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(state.get()), sizeof value);
    facts.managed = value != XCB_ICCCM_WM_STATE_WITHDRAWN;
    facts.iconic = value == XCB_ICCCM_WM_STATE_ICONIC;
  }

  facts.hasPid = xcb_ewmh_get_wm_pid_reply(&ewmh_, pidCookie, &facts.pid, nullptr) != 0;
  if (clientIds_) {
    XcbReply<xcb_res_query_client_ids_reply_t> ids(xcb_res_query_client_ids_reply(connection_, clientCookie, nullptr));
    if (ids && !facts.hasPid) {
      for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) || it.data->length < 4) continue;
        std::memcpy(&facts.pid, xcb_res_client_id_value_value(it.data), sizeof facts.pid);
        facts.hasPid = true;
        break;
      }
    }
  }

  facts.startupId = StartupIdReply(startupCookie);

  xcb_icccm_wm_hints_t hints;
  if (xcb_icccm_get_wm_hints_reply(connection_, hintsCookie, &hints, nullptr) &&
      (hints.flags & XCB_ICCCM_WM_HINT_WINDOW_GROUP) && hints.window_group != window)
    facts.group = hints.window_group;

  // WM_CLASS is two strings, each ended by a NUL. Parsed here: libxcb-icccm reads past the end of an empty one.
  XcbReply<xcb_get_property_reply_t> windowClass(xcb_get_property_reply(connection_, classCookie, nullptr));
  if (windowClass && windowClass->format == 8) {
    const std::string value(static_cast<const char*>(xcb_get_property_value(windowClass.get())),
                            static_cast<std::size_t>(xcb_get_property_value_length(windowClass.get())));
    const auto end = value.find('\0');
    facts.instance = value.substr(0, end);
    if (end != std::string::npos) facts.className = value.substr(end + 1, value.find('\0', end + 1) - end - 1);
  }

  xcb_icccm_get_text_property_reply_t machine;
  if (xcb_icccm_get_wm_client_machine_reply(connection_, machineCookie, &machine, nullptr)) {
    facts.hasMachine = true;
    facts.machine.assign(machine.name, machine.name_len);
    xcb_icccm_get_text_property_reply_wipe(&machine);
  }

  xcb_ewmh_get_atoms_reply_t types;
  if (xcb_ewmh_get_wm_window_type_reply(&ewmh_, typeCookie, &types, nullptr)) {
    // The first type the list names that we know decides, as it does for the window manager.
    const std::array<xcb_atom_t, 2> application{ewmh_._NET_WM_WINDOW_TYPE_NORMAL, ewmh_._NET_WM_WINDOW_TYPE_DIALOG};
    const std::array<xcb_atom_t, 12> other{
        ewmh_._NET_WM_WINDOW_TYPE_DESKTOP,       ewmh_._NET_WM_WINDOW_TYPE_DOCK,
        ewmh_._NET_WM_WINDOW_TYPE_TOOLBAR,       ewmh_._NET_WM_WINDOW_TYPE_MENU,
        ewmh_._NET_WM_WINDOW_TYPE_UTILITY,       ewmh_._NET_WM_WINDOW_TYPE_SPLASH,
        ewmh_._NET_WM_WINDOW_TYPE_DROPDOWN_MENU, ewmh_._NET_WM_WINDOW_TYPE_POPUP_MENU,
        ewmh_._NET_WM_WINDOW_TYPE_TOOLTIP,       ewmh_._NET_WM_WINDOW_TYPE_NOTIFICATION,
        ewmh_._NET_WM_WINDOW_TYPE_COMBO,         ewmh_._NET_WM_WINDOW_TYPE_DND};
    for (uint32_t i = 0; i < types.atoms_len; ++i) {
      const xcb_atom_t type = types.atoms[i];
      if (std::find(application.begin(), application.end(), type) != application.end()) break;
      if (std::find(other.begin(), other.end(), type) != other.end()) {
        facts.applicationWindow = false;
        break;
      }
    }
    xcb_ewmh_get_atoms_reply_wipe(&types);
  }

  xcb_ewmh_get_atoms_reply_t netState;
  if (xcb_ewmh_get_wm_state_reply(&ewmh_, netStateCookie, &netState, nullptr)) {
    for (uint32_t i = 0; i < netState.atoms_len; ++i) {
      const xcb_atom_t atom = netState.atoms[i];
      facts.hidden = facts.hidden || atom == ewmh_._NET_WM_STATE_HIDDEN;
      facts.maximizedVert = facts.maximizedVert || atom == ewmh_._NET_WM_STATE_MAXIMIZED_VERT;
      facts.maximizedHorz = facts.maximizedHorz || atom == ewmh_._NET_WM_STATE_MAXIMIZED_HORZ;
    }
    xcb_ewmh_get_atoms_reply_wipe(&netState);
  }
  return facts;
}

bool WindowWatcher::Matches(const Facts& facts, bool existedBefore) {
  if (facts.hasMachine && !host_.empty() && !SameHost(facts.machine, host_)) return false;
  if (!startupId_.empty()) {
    const std::string startupId = facts.startupId.empty() && facts.group != XCB_NONE
                                      ? StartupIdReply(RequestStartupId(facts.group))
                                      : facts.startupId;
    if (startupId == startupId_) return true;
    // The window of another start.
    if (!startupId.empty()) return false;
  }
  if (facts.hasPid) return family_.Contains(static_cast<long>(facts.pid));
  // A program name is a weak sign: it may belong to another copy of the program, already on screen or started
  // by the user once ours has ended.
  if (existedBefore || !family_.Running()) return false;
  const std::set<std::string>& names = family_.ProgramNames();
  return (!facts.instance.empty() && names.count(AsciiLowered(facts.instance))) ||
         (!facts.className.empty() && names.count(AsciiLowered(facts.className)));
}

xcb_get_property_cookie_t WindowWatcher::RequestStartupId(xcb_window_t window) {
  return xcb_get_property(connection_, 0, window, startupIdAtom_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
}

std::string WindowWatcher::StartupIdReply(xcb_get_property_cookie_t cookie) {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, nullptr));
  if (!reply || reply->format != 8) return {};
  const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool WindowWatcher::Achieved(const Facts& facts) const {
  if (change_ == WindowChange::Notice) return true;
  // WM_STATE is the window manager's own word on whether the window is iconic; _NET_WM_STATE_HIDDEN counts only
  // where there is no such word, as a window manager may leave it behind on a window it showed again (fvwm3).
  if (change_ == WindowChange::Minimize) return facts.managed ? facts.iconic : facts.hidden;
  return facts.maximizedVert && facts.maximizedHorz;
}

void WindowWatcher::Request(xcb_window_t window) {
  if (change_ == WindowChange::Notice) return;
  if (change_ == WindowChange::Minimize) {
    // ICCCM's request to iconify; some window managers act only on the EWMH state below.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wmChangeState_;
    message.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_ewmh_request_change_wm_state(&ewmh_, screen_, window, XCB_EWMH_WM_STATE_ADD, ewmh_._NET_WM_STATE_HIDDEN,
                                     XCB_NONE, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
  } else {
    xcb_ewmh_request_change_wm_state(&ewmh_, screen_, window, XCB_EWMH_WM_STATE_ADD, ewmh_._NET_WM_STATE_MAXIMIZED_VERT,
                                     ewmh_._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
  }
  xcb_flush(connection_);
}

// A round trip, so the server has every request before the connection closes.
void WindowWatcher::Sync() {
  XcbReply<xcb_get_input_focus_reply_t> reply(
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}
