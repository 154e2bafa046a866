// Test helper: plays the session manager towards brovel's session client.
// Finds the top-level window whose WM_CLASS class is "Session", sends it
// WM_SAVE_YOURSELF and prints the WM_COMMAND it then records, one argument
// a line. Exits 1 when either does not happen within the time limit.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTries = 200;  // of 50 ms each

bool has_protocol(Display* display, Window window, Atom protocol);

// Motif may create more than one top-level window of the class; the shell
// is the one that takes WM_SAVE_YOURSELF.
Window find_session_window(Display* display, Atom save_yourself) {
  Window root = DefaultRootWindow(display);
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    XClassHint hint{};
    if (XGetClassHint(display, children[i], &hint)) {
      if (hint.res_class != nullptr && std::strcmp(hint.res_class, "Session") == 0 &&
          has_protocol(display, children[i], save_yourself)) {
        found = children[i];
      }
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool has_protocol(Display* display, Window window, Atom protocol) {
  Atom* protocols = nullptr;
  int count = 0;
  bool found = false;
  if (XGetWMProtocols(display, window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) found = found || protocols[i] == protocol;
    XFree(protocols);
  }
  return found;
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "session_probe: cannot open display\n");
    return 1;
  }
  const Atom wm_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom save_yourself = XInternAtom(display, "WM_SAVE_YOURSELF", False);

  Window window = 0;
  for (int i = 0; i < kTries && window == 0; ++i) {
    window = find_session_window(display, save_yourself);
    if (window == 0) usleep(50000);
  }
  if (window == 0) {
    std::fprintf(stderr, "session_probe: no session window\n");
    return 1;
  }

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = wm_protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(save_yourself);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);

  for (int i = 0; i < kTries; ++i) {
    char** argv = nullptr;
    int argc = 0;
    if (XGetCommand(display, window, &argv, &argc)) {
      for (int k = 0; k < argc; ++k) std::printf("%s\n", argv[k]);
      XFreeStringList(argv);
      XCloseDisplay(display);
      return 0;
    }
    usleep(50000);
  }
  std::fprintf(stderr, "session_probe: no WM_COMMAND\n");
  return 1;
}
