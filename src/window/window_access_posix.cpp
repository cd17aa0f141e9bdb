#include <X11/Xatom.h>
#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "ui/access_bridge.h"
#include "window/window_access.h"
#include "window/x11_window_posix.h"

namespace {

// The X display's root window carries AT_SPI_BUS while at-spi-bus-launcher runs
// for it.
bool onRootWindow(SDL_Window* w) {
  Display* d = nullptr;
  Window win = 0;
  if (!x11Window(w, d, win)) return false;
  Atom bus = XInternAtom(d, "AT_SPI_BUS", True);  // None when no client ever named it
  if (bus == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, DefaultRootWindow(d), bus, 0, 0, False, AnyPropertyType, &type, &format, &n,
                     &after, &data);
  if (data) XFree(data);
  return type != None;
}

// The session bus's address: its variable, or the user's bus socket where
// D-Bus puts it; empty when there is none (D-Bus's X11 autolaunch is never used).
std::string sessionBus() {
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (!run || !*run) return "";
  struct stat st {};
  std::string socket = std::string(run) + "/bus";
  if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "";
  return "unix:path=" + socket;
}

// The session bus knows the accessibility bus's name while its launcher runs.
// Asked without starting the launcher.
bool onSessionBus(const std::string& address) {
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* c = dbus_connection_open_private(address.c_str(), &err);
  bool owned = false;
  if (c) {
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    if (dbus_bus_register(c, &err)) owned = dbus_bus_name_has_owner(c, "org.a11y.Bus", &err);
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
  dbus_error_free(&err);
  return owned;
}

}  // namespace

struct WindowAccess::State {
  std::unique_ptr<AccessBridge> bridge;
};

WindowAccess::WindowAccess(SDL_Window* w, App& app, std::shared_ptr<AccessRecorder> tree)
    : s_(std::make_unique<State>()) {
  // Where AT-SPI looks for its bus, in its order: the environment, the X root
  // window, the session bus (asked on the bridge's thread: a session bus that
  // does not answer must not hold the window). Without one there is no reader
  // to serve, and the bridge's libraries stay unloaded.
  const char* address = std::getenv("AT_SPI_BUS_ADDRESS");
  if ((address && *address) || onRootWindow(w)) {
    s_->bridge = startAccessBridge(app, std::move(tree));
  } else if (std::string session = sessionBus(); !session.empty()) {
    s_->bridge =
        startAccessBridge(app, std::move(tree), [session] { return onSessionBus(session); });
  }
}

// Stops the bridge and waits for its thread.
WindowAccess::~WindowAccess() = default;
