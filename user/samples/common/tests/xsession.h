// Test harness for the GL samples: a private Xvfb server, a sample process with its output
// captured, and a read-back of the sample's window.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dez_test {

// An Xvfb on the first free display of :90..:99, stopped by the destructor.
class XvfbServer {
public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer &) = delete;
  XvfbServer &operator=(const XvfbServer &) = delete;

  // Empty on success, else what went wrong.
  std::string start();
  const std::string &name() const { return name_; }  // ":93"
  Display *display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string name_;
  Display *display_ = nullptr;
};

struct ExitStatus {
  bool exited = false;    // returned from main or called exit
  int code = -1;          // exit status when exited
  int signal = 0;         // terminating signal otherwise
  bool timedOut = false;  // had to be killed
};

// A program started in its own directory with stdout and stderr going to files.
class SampleProcess {
public:
  SampleProcess() = default;
  ~SampleProcess();
  SampleProcess(const SampleProcess &) = delete;
  SampleProcess &operator=(const SampleProcess &) = delete;

  // display empty: DISPLAY is unset. Empty on success, else the error.
  std::string start(const std::string &program, const std::string &workdir,
                    const std::string &display, const std::vector<std::string> &args = {});
  void sendSignal(int signum);
  // Waits up to timeoutMs for the process to end; kills it when it does not.
  ExitStatus wait(int timeoutMs);
  bool running();
  std::string out() const;
  std::string err() const;

private:
  pid_t pid_ = -1;
  std::string tmpdir_;
};

struct Rgb {
  uint8_t r, g, b;
};
static_assert(sizeof(Rgb) == 3, "rows are written to PNG as packed RGB");

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row, top row first

  const Rgb &at(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool savePng(const std::string &path) const;
};

// The top-level window whose title is name, once it is mapped; 0 after timeoutMs.
Window findWindow(Display *display, const std::string &name, int timeoutMs);
// XGetImage of the whole window; false when it cannot be read.
bool grabWindow(Display *display, Window window, Screenshot *shot);

}  // namespace dez_test
