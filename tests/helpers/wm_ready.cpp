// Waits until the window manager of $DISPLAY takes on new windows: maps a small window of its own and waits for the
// manager's WM_STATE on it. A manager that has announced itself may still be starting up and can let a map request
// go by then (openbox on a busy machine), so the window is mapped again while it stays unmanaged.
//   wm_ready [MS]   exit 0 once a window was managed, 1 when none was within MS milliseconds (default 60000), 2
//                   when the display cannot be reached
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool Managed(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t wmState) {
  std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 2), nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) < 4) return false;
  const auto state = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return state != 0;  // WithdrawnState
}

}  // namespace

int main(int argc, char* argv[]) {
  const long patience = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60000;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(patience > 0 ? patience : 60000);
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) return 2;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) return 2;
  const xcb_atom_t wmState = Atom(connection, "WM_STATE");

  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 8, 8, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screens.data->root_visual, XCB_CW_EVENT_MASK, &events);
  constexpr char kName[] = "wm_ready";
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof kName - 1,
                      kName);
  for (;;) {
    xcb_map_window(connection, window);
    xcb_flush(connection);
    // Looked at again after every event and every quarter of a second without one.
    const Clock::time_point again = Clock::now() + std::chrono::milliseconds(250);
    while (Clock::now() < again) {
      if (Managed(connection, window, wmState)) {
        xcb_disconnect(connection);
        return 0;
      }
      pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&watch, 1, 50);
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
      if (xcb_connection_has_error(connection)) return 2;
    }
    if (Clock::now() >= until) return 1;
  }
}
