// The frame every OpenGL ES sample runs on: the EGL objects as program-wide globals, a stop
// request from SIGINT/SIGTERM, the EGL set-up and tear-down, and assertions that hold in every
// build type.
#pragma once

#include <EGL/egl.h>
#include <X11/Xlib.h>

#include <csignal>

#include "dez_egl.h"

extern Display *eglNativeDisplayType;
extern Window eglNativeWindow;
extern EGLDisplay egldisplay;
extern EGLConfig eglconfig;
extern EGLSurface eglsurface;
extern EGLContext eglcontext;
// Set by sighandler; the render loop runs while it is 0.
extern volatile sig_atomic_t quit;

// Reports a failed check like the C library's assert and aborts. Standard output is flushed
// first so the progress lines printed so far are not lost with the process.
[[noreturn]] void dez_assertFail(const char *expr, const char *file, unsigned line,
                                 const char *function);

// Unlike assert(), these evaluate their condition whatever NDEBUG says: the checked calls
// (init() among them) are part of the program.
#define DEZ_ASSERT_TEXT(cond, text) \
  ((cond) ? static_cast<void>(0) : dez_assertFail(text, __FILE__, __LINE__, __PRETTY_FUNCTION__))
#define DEZ_ASSERT(cond) DEZ_ASSERT_TEXT(cond, #cond)
#define DEZ_CHECK_EGL() DEZ_ASSERT_TEXT(eglGetError() == EGL_SUCCESS, "eglGetError() == 0x3000")

// Only records the signal; the message is printed by dez_running(), outside the handler.
void sighandler(int signum);
// Installs sighandler for SIGINT, then SIGTERM.
void dez_installSignalHandlers();
// The render loop's test: false once a stop was asked for, after printing
// "Caught signal %d, setting flaq to quit." once.
bool dez_running();

// Attribute lists for eglChooseConfig shared by several samples.
extern const EGLint dez_configRgb565[];        // R 5, G 6, B 5, alpha 0, samples 0
extern const EGLint dez_configRgb888Window[];  // samples 0, R/G/B 8, alpha don't care, depth 0, window
// Context attributes of the ES 2.0 samples; ES 1.1 samples pass none (nullptr).
extern const EGLint dez_contextEs20[];

// EGL set-up: display, API, config, window, surface, context, current. Every failure ends the
// program through an assertion. progressLines prints the ES 1.1 step lines.
void dez_eglSetup(const EGLint *configAttribs, const EGLint *contextAttribs, bool progressLines);
// Surface size; a failed query leaves *width and *height as they were.
void dez_querySurfaceSize(int *width, int *height);
// Full tear-down: "Cleaning up...", release current, destroy context and surface, close the
// display, terminate, release the thread.
void dez_eglTeardown();
// Short tear-down: release current, terminate, release the thread; prints nothing and leaves
// context, surface and display connection to eglTerminate and process exit.
void dez_eglTeardownShort();
