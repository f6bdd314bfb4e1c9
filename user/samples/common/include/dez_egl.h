// Native display and window of the sample frame (X11).
#pragma once

#include <EGL/egl.h>
#include <X11/Xlib.h>

// Opens the default display; ends the program when there is none.
Display *dez_getNativeDisplay();
// A 400 x 533 window at (0, 0) of the default screen, mapped. No events are selected.
Window dez_createNativeWindow(EGLDisplay display, Display *native);
// The window goes away with the display connection.
void dez_closeNativeDisplay(Window window, Display *native);
