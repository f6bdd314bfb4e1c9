/*
 * Starts a private Xvfb server and sample programs as child processes, waits for a sample's window
 * and copies its contents into a screenshot that can be saved as PNG. The server has to be up
 * before a sample is given its display name and before windows are searched or grabbed through the
 * open connection. Both start methods return an empty string on success and an error text
 * otherwise. A positive pid_ marks a child that has not been collected yet, and the destructors
 * end and collect it.
 */
#include "xsession.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace dez_test {

namespace {

void sleepMs(int ms)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Xlib's default handler ends the whole program on an error. A window can vanish between being
// listed and being queried, so errors are swallowed here and the failing call's return value is
// checked.
int silentXErrors(Display *, XErrorEvent *)
{
  return 0;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Polls every 5 ms and checks the child before the time limit, so a timeout of 0 still looks once.
// False means either a timeout or a waitpid error, and status is then not to be used.
bool reap(pid_t pid, int timeoutMs, int *status)
{
  for (int waited = 0;; waited += 5) {
    pid_t r = waitpid(pid, status, WNOHANG);
    if (r == pid)
      return true;
    if (r < 0 || waited >= timeoutMs)
      return false;
    sleepMs(5);
  }
}

}  // namespace

XvfbServer::~XvfbServer()
{
  // The connection must close while the server still lives, since Xlib ends the process when it
  // finds a connection broken.
  if (display_)
    XCloseDisplay(display_);
  if (pid_ > 0) {
    // SIGTERM gives the server up to 3 seconds to clean up its lock file and socket before it is
    // killed.
    kill(pid_, SIGTERM);
    int status;
    if (!reap(pid_, 3000, &status)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
}

std::string XvfbServer::start()
{
  XSetErrorHandler(silentXErrors);
  // Parallel tests must not race for display numbers: Xvfb picks a free one itself and
  // writes it to the pipe given with -displayfd.
  int fds[2];
  if (pipe(fds) != 0)
    return "pipe failed";
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return "fork failed";
  }
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    // The pipe's write end stays open across exec, which is how the server can report its number.
    // -noreset keeps it from resetting when its last client disconnects.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x600x24", "-nolisten", "tcp",
           "-noreset", static_cast<char *>(nullptr));
    // _exit skips the parent's exit handlers and stream buffers, which the forked child has copies
    // of.
    _exit(127);
  }
  // If the parent kept its copy of the write end, the read below would never see end of file when
  // the server dies without writing.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  int status;
  if (number.empty()) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return "Xvfb failed to start";
  }
  std::string name = ":" + number;
  for (int waited = 0; waited < 5000; waited += 20) {
    // A server that has exited is collected by this very call, so this path needs no kill.
    if (waitpid(pid, &status, WNOHANG) == pid)
      return "Xvfb exited at once on " + name;
    if (Display *d = XOpenDisplay(name.c_str())) {
      // The members are set only once the display opens; the failure paths collect the child
      // themselves and leave the destructor nothing to do.
      pid_ = pid;
      name_ = name;
      display_ = d;
      return {};
    }
    sleepMs(20);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return "cannot open display " + name;
}

SampleProcess::~SampleProcess()
{
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (!tmpdir_.empty()) {
    // rmdir removes only empty directories, so both output files have to go first.
    unlink((tmpdir_ + "/stdout").c_str());
    unlink((tmpdir_ + "/stderr").c_str());
    rmdir(tmpdir_.c_str());
  }
}

std::string SampleProcess::start(const std::string &program, const std::string &workdir,
                                 const std::string &display, const std::vector<std::string> &args)
{
  char tmpl[] = "/tmp/dez_sample_XXXXXX";
  if (!mkdtemp(tmpl))
    return "mkdtemp failed";
  tmpdir_ = tmpl;
  std::string outPath = tmpdir_ + "/stdout", errPath = tmpdir_ + "/stderr";
  pid_t pid = fork();
  if (pid < 0)
    return "fork failed";
  if (pid == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Failures after the fork cannot be returned by start, which has already reported success in
    // the parent. They show up in wait() as exit code 126 for the setup and 127 for a failed exec.
    if (out < 0 || err < 0 || chdir(workdir.c_str()) != 0)
      _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    // An empty name removes the variable, so the sample runs without any display instead of
    // inheriting the caller's.
    if (display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    // Mesa's software rasteriser, with few threads: the machine is shared.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("LP_NUM_THREADS", "2", 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The working directory has already changed, so a relative program path is resolved against
    // workdir.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  pid_ = pid;
  return {};
}

void SampleProcess::sendSignal(int signum)
{
  if (pid_ > 0)
    kill(pid_, signum);
}

bool SampleProcess::running()
{
  if (pid_ <= 0)
    return false;
  int status;
  // A finished child is collected here and its status dropped, so a later wait() returns a default
  // result. Resetting pid_ keeps a later signal from reaching an unrelated process that reuses the
  // number.
  return waitpid(pid_, &status, WNOHANG) == 0 ? true : (pid_ = -1, false);
}

ExitStatus SampleProcess::wait(int timeoutMs)
{
  ExitStatus result;
  if (pid_ <= 0)
    return result;
  int status = 0;
  if (!reap(pid_, timeoutMs, &status)) {
    // The killed child's status is still decoded below, so a timeout normally comes with signal
    // SIGKILL as well.
    result.timedOut = true;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

// Reads the file afresh on each call, so it also works while the sample runs and then gives what
// has been written so far.
std::string SampleProcess::out() const
{
  return readFile(tmpdir_ + "/stdout");
}

std::string SampleProcess::err() const
{
  return readFile(tmpdir_ + "/stderr");
}

Window findWindow(Display *display, const std::string &name, int timeoutMs)
{
  // Looks at least once, even with a timeout of 0, then every 20 ms. Only direct children of the
  // root window are searched, and a window counts only when its title matches exactly and it is
  // viewable, since an unmapped one has no contents to grab.
  for (int waited = 0; waited <= timeoutMs; waited += 20) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; i++) {
        char *title = nullptr;
        XWindowAttributes attrs;
        if (XFetchName(display, children[i], &title) && title) {
          if (name == title && XGetWindowAttributes(display, children[i], &attrs) &&
              attrs.map_state == IsViewable)
            found = children[i];
          XFree(title);
        }
      }
      if (children)
        XFree(children);
    }
    if (found)
      return found;
    sleepMs(20);
  }
  return 0;
}

bool grabWindow(Display *display, Window window, Screenshot *shot)
{
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display, window, &attrs))
    return false;
  // Fails when part of the window lies outside the screen; the silent error handler turns that
  // into a null image.
  XImage *image = XGetImage(display, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
  if (!image)
    return false;
  shot->width = attrs.width;
  shot->height = attrs.height;
  shot->pixels.resize(size_t(attrs.width) * attrs.height);
  for (int y = 0; y < attrs.height; y++)
    for (int x = 0; x < attrs.width; x++) {
      unsigned long p = XGetPixel(image, x, y);
      // Assumes red, green and blue in bits 16, 8 and 0, as on the 24-bit screen started above:
      // 0x112233 becomes 0x11, 0x22, 0x33.
      shot->pixels[size_t(y) * attrs.width + x] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
    }
  XDestroyImage(image);
  return true;
}

bool Screenshot::savePng(const std::string &path) const
{
  FILE *f = fopen(path.c_str(), "wb");
  if (!f)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this point, so a failure in any later png call ends
  // in this cleanup and returns false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are handed over as raw bytes, so a pixel has to be exactly three bytes, red first,
  // without padding.
  for (int y = 0; y < height; y++)
    png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[size_t(y) * width]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a failed close counts as a failed save.
  return fclose(f) == 0;
}

}  // namespace dez_test
