#include "dez_egl.h"

#include <X11/Xutil.h>

#include <cerrno>

#include "dez_frame.h"

namespace {
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 533;
}  // namespace

Display *dez_getNativeDisplay()
{
  Display *display = XOpenDisplay(nullptr);
  DEZ_ASSERT_TEXT(display != nullptr, "eglNativeDisplayType != ((void *)0)");
  return display;
}

Window dez_createNativeWindow(EGLDisplay, Display *native)
{
  int screen = DefaultScreen(native);
  Window window = XCreateSimpleWindow(native, RootWindow(native, screen), 0, 0, kWindowWidth,
                                      kWindowHeight, 0, 0, WhitePixel(native, screen));
  // The title is the program's name, so a desktop (or a test) can tell the samples apart.
  XStoreName(native, window, program_invocation_short_name);
  XMapWindow(native, window);
  return window;
}

void dez_closeNativeDisplay(Window, Display *native)
{
  XCloseDisplay(native);
}
