// The hidden session client: an unmapped Motif shell that answers the
// session manager's WM_SAVE_YOURSELF with the command that restarts the
// launcher with its arguments (ICCCM WM_COMMAND).
#include <Xm/Protocols.h>
#include <Xm/Xm.h>
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>
#include <vector>

#include "brovel/launcher.h"

int savedArgc = 0;
char** savedArgv = nullptr;

namespace {

Widget toplevel = nullptr;
XtAppContext appContext = nullptr;

void SaveSessionCb(Widget widget, XtPointer, XtPointer) {
  XSetCommand(XtDisplay(widget), XtWindow(widget), savedArgv, savedArgc);
}

}  // namespace

int GetGuiCommandLineArgs(int argc, char** argv, const char* home) {
  static std::vector<std::string> texts;
  static std::vector<char*> command;
  texts.assign(1, std::string(home) + "/brovel");
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-no-session-management") == 0) return 1;
    texts.emplace_back(argv[i]);
  }
  command.clear();
  for (std::string& text : texts) command.push_back(&text[0]);
  command.push_back(nullptr);
  savedArgv = command.data();
  savedArgc = static_cast<int>(texts.size());
  return 0;
}

void MainUI(int argc, char** argv, const char* home) {
  if (GetGuiCommandLineArgs(argc, argv, home) == 1) return;

  // The shell is realized but never mapped.
  Arg args[1];
  XtSetArg(args[0], XtNmappedWhenManaged, False);
  toplevel = XtAppInitialize(&appContext, "Session", nullptr, 0, &argc, argv, nullptr, args, 1);

  Display* display = XtDisplay(toplevel);
  const Atom save_yourself = XInternAtom(display, "WM_SAVE_YOURSELF", False);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  XmAddProtocolCallback(toplevel, protocols, save_yourself, SaveSessionCb, toplevel);

  XtRealizeWidget(toplevel);
  XtAppMainLoop(appContext);
}
