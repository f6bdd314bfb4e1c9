/*
 * Brings up EGL with an OpenGL ES context on an X11 window, tells a render loop when to stop, and
 * takes EGL down again. Display, window, surface and context live in globals that setup fills and
 * that the size query and both teardowns read, so setup has to run first. A signal reaches the
 * loop through flags: the handler sets them and dez_running, polled by the loop, reports the
 * signal and returns false.
 */
#include "dez_frame.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

Display *eglNativeDisplayType;
Window eglNativeWindow;
EGLDisplay egldisplay;
EGLConfig eglconfig;
EGLSurface eglsurface;
EGLContext eglcontext;
volatile sig_atomic_t quit;

namespace {
// Number of the last signal, kept for the message because printf must not be called from a signal
// handler.
volatile sig_atomic_t caughtSignal;
// Keeps the message to a single line however often dez_running is called after the stop.
bool stopReported;
}  // namespace

const EGLint dez_configRgb565[] = {
    EGL_RED_SIZE, 5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5, EGL_ALPHA_SIZE, 0,
    EGL_SAMPLES, 0, EGL_NONE,
};
const EGLint dez_configRgb888Window[] = {
    EGL_SAMPLES, 0, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
    EGL_ALPHA_SIZE, EGL_DONT_CARE, EGL_DEPTH_SIZE, 0, EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
    EGL_NONE,
};
const EGLint dez_contextEs20[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};

// Prints the failed expression and its place, then aborts. Standard output is flushed first
// because abort need not write out buffered text, and so that earlier output comes before the
// message.
void dez_assertFail(const char *expr, const char *file, unsigned line, const char *function)
{
  // The C library's own wording, so the message reads like any failed assert().
  fflush(stdout);
  fprintf(stderr, "%s: %s:%u: %s: Assertion `%s' failed.\n", program_invocation_short_name, file,
          line, function, expr);
  abort();
}

void sighandler(int signum)
{
  // Stored before quit is set, so that a loop that sees quit also finds the number.
  caughtSignal = signum;
  quit = 1;
}

void dez_installSignalHandlers()
{
  signal(SIGINT, sighandler);
  signal(SIGTERM, sighandler);
}

bool dez_running()
{
  if (!quit)
    return true;
  if (!stopReported) {
    stopReported = true;
    printf("Caught signal %d, setting flaq to quit.\n", static_cast<int>(caughtSignal));
  }
  return false;
}

static void progress(bool enabled, const char *line)
{
  if (enabled)
    fputs(line, stdout);
}

// Creates everything in order of dependence: display, config, window, surface, context. With
// progressLines each main step prints its name without a newline, so the last word shows how far
// setup got.
void dez_eglSetup(const EGLint *configAttribs, const EGLint *contextAttribs, bool progressLines)
{
  eglNativeDisplayType = dez_getNativeDisplay();
  egldisplay = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(eglNativeDisplayType));
  eglInitialize(egldisplay, nullptr, nullptr);
  DEZ_CHECK_EGL();

  eglBindAPI(EGL_OPENGL_ES_API);
  EGLint numconfigs = 0;
  eglChooseConfig(egldisplay, configAttribs, &eglconfig, 1, &numconfigs);
  progress(progressLines, "chooseconfig, ");
  DEZ_CHECK_EGL();
  // Finding no matching config is not an EGL error; the count is then 0, and only this check stops
  // the run.
  DEZ_ASSERT(numconfigs == 1);

  eglNativeWindow = dez_createNativeWindow(egldisplay, eglNativeDisplayType);
  DEZ_ASSERT(eglNativeWindow);

  eglsurface = eglCreateWindowSurface(egldisplay, eglconfig,
                                      static_cast<EGLNativeWindowType>(eglNativeWindow), nullptr);
  progress(progressLines, "createwindow, ");
  DEZ_CHECK_EGL();

  eglcontext = eglCreateContext(egldisplay, eglconfig, EGL_NO_CONTEXT, contextAttribs);
  progress(progressLines, "creatcontext, ");
  DEZ_CHECK_EGL();

  eglMakeCurrent(egldisplay, eglsurface, eglsurface, eglcontext);
  progress(progressLines, "makecurrent, ");
  DEZ_CHECK_EGL();
}

// A dimension whose query fails is left as the caller set it, so callers should initialise both.
void dez_querySurfaceSize(int *width, int *height)
{
  EGLint value;
  if (eglQuerySurface(egldisplay, eglsurface, EGL_WIDTH, &value))
    *width = value;
  if (eglQuerySurface(egldisplay, eglsurface, EGL_HEIGHT, &value))
    *height = value;
}

void dez_eglTeardown()
{
  puts("Cleaning up...");
  // A context or surface that is still current would outlive its destroy call, so both are
  // released from the thread first.
  eglMakeCurrent(egldisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  DEZ_CHECK_EGL();
  eglDestroyContext(egldisplay, eglcontext);
  eglDestroySurface(egldisplay, eglsurface);
  dez_closeNativeDisplay(eglNativeWindow, eglNativeDisplayType);
  eglTerminate(egldisplay);
  DEZ_CHECK_EGL();
  eglReleaseThread();
}

// Unlike dez_eglTeardown, this prints nothing, leaves the context and surface to eglTerminate and
// keeps the native display connection open.
void dez_eglTeardownShort()
{
  eglMakeCurrent(egldisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  DEZ_CHECK_EGL();
  eglTerminate(egldisplay);
  DEZ_CHECK_EGL();
  eglReleaseThread();
}
