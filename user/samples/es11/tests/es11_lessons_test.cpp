// The ES 1.1 lessons under a private Xvfb: each runs, draws its scene, and stops on a signal
// with the frame's messages and exit status. Screenshots are checked for coarse facts that
// hold in every frame of the animation, and saved as PNG beside the test.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "es11_loader.h"
#include "xsession.h"

using dez_test::Rgb;
using dez_test::SampleProcess;
using dez_test::Screenshot;
using dez_test::XvfbServer;

namespace {

const std::string kLessonDir = ES11_LESSON_DIR;
const std::string kTextureDir = ES11_TEXTURE_DIR;
const std::string kScreenshotDir = ES11_SCREENSHOT_DIR;
// Progress text expected from the set-up the lessons share. It is compared letter for letter, so
// the spelling follows the programs.
const std::string kProgress = "chooseconfig, createwindow, creatcontext, makecurrent, ";

// A named colour range: the test counts the pixels that match and uses the name in its failure
// message.
struct Colour {
  const char *name;
  std::function<bool(const Rgb &)> matches;
};

// The wide gap between the strong and weak channels leaves room for blended corners and for the
// rounding of a 16-bit surface.
const Colour kRed{"red", [](const Rgb &c) { return c.r > 150 && c.g < 90 && c.b < 90; }};
const Colour kGreen{"green", [](const Rgb &c) { return c.g > 150 && c.r < 90 && c.b < 90; }};
const Colour kBlue{"blue", [](const Rgb &c) { return c.b > 150 && c.r < 90 && c.g < 90; }};
const Colour kWhite{"white", [](const Rgb &c) { return c.r > 230 && c.g > 230 && c.b > 230; }};
const Colour kYellow{"yellow", [](const Rgb &c) { return c.r > 150 && c.g > 150 && c.b < 90; }};
const Colour kMagenta{"magenta", [](const Rgb &c) { return c.r > 150 && c.b > 150 && c.g < 90; }};
// The lit face texture: skin and background keep their hue while their brightness changes.
const Colour kDimYellow{"yellow, any brightness",
                        [](const Rgb &c) { return c.r > 60 && c.g > c.r / 2 && c.b < c.g / 3; }};
const Colour kDimBlue{"blue, any brightness",
                      [](const Rgb &c) { return c.b > 60 && c.b > 2 * c.r && c.b > c.g + 20; }};
// Centred on the orange of the checker texture, (255, 150, 20).
const Colour kOrange{"orange", [](const Rgb &c) {
                       return c.r > 200 && c.g > 100 && c.g < 190 && c.b < 80;
                     }};
const Colour kLavender{"lavender (0.5, 0.5, 1)", [](const Rgb &c) {
                         return c.b > 230 && c.r > 100 && c.r < 160 && c.g > 100 && c.g < 160;
                       }};
// Sprites in the star colours (where they do not overlap into white).
const Colour kTinted{"tinted", [](const Rgb &c) {
                       // Measures the spread between the strongest and weakest channel, so any hue
                       // counts while grey and white do not: (200, 100, 90) has a spread of 110
                       // and passes.
                       int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
                       return hi - lo > 80;
                     }};
// The stencil floor: white at 40 % over black.
const Colour kFloorGrey{"floor grey", [](const Rgb &c) {
                          // 0.4 * 255 = 102 lies in the middle of the accepted 86 to 119.
                          return c.r > 85 && c.r < 120 && c.g > 85 && c.g < 120 && c.b > 85 &&
                                 c.b < 120;
                        }};

struct LessonCase {
  const char *name;
  std::string expectedOut;  // whole standard output after a SIGTERM
  Rgb background;
  std::vector<Colour> colours;  // each present on at least minColourPixels pixels
  int minLit;                   // pixels that differ from the background
};

// Builds the exact output of a run ended by a signal. A null firstLine stands for a lesson that
// prints no title, and cleaning is false for the one that ends without the clean-up message. For
// es11_simple_triangle the result is the title line, the progress words, "exiting init, " and
// "Caught signal 15, ..." on one line, then "Cleaning up...".
std::string lessonOut(const char *firstLine, const std::string &afterProgress, bool cleaning,
                      int signum = SIGTERM)
{
  std::string out;
  if (firstLine)
    out += std::string(firstLine) + "\n";
  out += kProgress + afterProgress;
  out += "Caught signal " + std::to_string(signum) + ", setting flaq to quit.\n";
  if (cleaning)
    out += "Cleaning up...\n";
  return out;
}

const Rgb kBlack{0, 0, 0};

void PrintTo(const LessonCase &c, std::ostream *os)
{
  *os << c.name;
}

// Built during static initialisation by calls to lessonOut, so kProgress and the colours must stay
// defined above it. The bezier background is the lesson's clear colour: 0.25 * 255 is about 64.
const LessonCase kLessons[] = {
    {"es11_bezier", lessonOut("Lesson 28 ", "", true), {64, 64, 64}, {kRed, kOrange, kBlue}, 8000},
    {"es11_filtering_lights", lessonOut("Lesson 07 ", "", true), kBlack, {kDimYellow, kDimBlue},
     20000},
    {"es11_particle_sprites", lessonOut("Lesson 09 ", "", true), kBlack, {kTinted}, 2000},
    {"es11_geometric_objects",
     lessonOut("Lesson 05 ",
               "sade model, clear color, clear depth, depth test, depth func, back culling, "
               "hint perspective, ",
               true),
     kBlack, {kRed, kGreen, kBlue}, 15000},
    {"es11_stencil", lessonOut(nullptr, "", false), kBlack, {kRed, kBlue, kFloorGrey}, 15000},
    {"es11_vertex_transformation", lessonOut("Lesson 04 ", "", true), kBlack,
     {kRed, kGreen, kBlue, kLavender}, 10000},
    {"es11_vertex_colors", lessonOut("Lesson 03 ", "", true), kBlack,
     {kRed, kGreen, kBlue, kLavender}, 20000},
    {"es11_simple_triangle", lessonOut("Lesson 02 ", "exiting init, ", true), kBlack, {kWhite},
     20000},
};

// A five-bit channel moves in steps of about 8, so the default tolerance absorbs its rounding. The
// channels are promoted to int before the subtraction, so a negative difference does not wrap.
bool near(const Rgb &a, const Rgb &b, int tolerance = 8)
{
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Looks at a 3x3 block in each corner, 36 pixels in all, which the scenes leave uncovered. The
// image must be at least 3 pixels wide and high.
bool cornersAre(const Screenshot &shot, const Rgb &colour)
{
  const int w = shot.width, h = shot.height;
  for (int y : {0, 1, 2, h - 3, h - 2, h - 1})
    for (int x : {0, 1, 2, w - 3, w - 2, w - 1})
      if (!near(shot.at(x, y), colour))
        return false;
  return true;
}

int count(const Screenshot &shot, const std::function<bool(const Rgb &)> &pred)
{
  int n = 0;
  for (const Rgb &p : shot.pixels)
    n += pred(p);
  return n;
}

std::string describe(const Rgb &c)
{
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Gives every test its own X server. A SampleProcess declared in a test body is destroyed before
// server_, so the lesson never outlives its display.
class LessonTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string error = server_.start();
    ASSERT_EQ(error, "") << "cannot start Xvfb";
  }

  std::string program(const char *name) { return kLessonDir + "/" + name; }

  // Starts the lesson and waits until its window shows the clear colour in the corners.
  void runUntilDrawn(SampleProcess *lesson, const char *name, const Rgb &background,
                     Screenshot *shot)
  {
    // The lesson runs in the texture directory because it opens its bitmap by bare file name.
    ASSERT_EQ(lesson->start(program(name), kTextureDir, server_.name()), "");
    Window window = dez_test::findWindow(server_.display(), name, 10000);
    ASSERT_NE(window, 0u) << "no window titled " << name << "\nstdout: " << lesson->out()
                          << "\nstderr: " << lesson->err();
    bool drawn = false;
    // The window is mapped before the first frame arrives, so its content is polled: up to 200
    // grabs with 25 ms between them, about 5 seconds plus the time the grabs take.
    for (int i = 0; i < 200 && !drawn; i++) {
      ASSERT_TRUE(dez_test::grabWindow(server_.display(), window, shot));
      drawn = cornersAre(*shot, background);
      if (!drawn)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(drawn) << "corners never showed " << describe(background) << ", top left is "
                       << describe(shot->at(0, 0));
    // A few more frames, then the picture the test judges.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Replaces the polled picture, which may have caught the window cleared but without its scene.
    ASSERT_TRUE(dez_test::grabWindow(server_.display(), window, shot));
    // The result is ignored because the directory may be there from an earlier test; if it cannot
    // be made, savePng reports the failure.
    mkdir(kScreenshotDir.c_str(), 0755);
    EXPECT_TRUE(shot->savePng(kScreenshotDir + "/" + name + ".png"));
  }

  XvfbServer server_;
};

class LessonScene : public LessonTest, public ::testing::WithParamInterface<LessonCase> {};

TEST_P(LessonScene, DrawsItsSceneAndStopsOnSigterm)
{
  const LessonCase &c = GetParam();
  SampleProcess lesson;
  Screenshot shot;
  runUntilDrawn(&lesson, c.name, c.background, &shot);
  // A failed ASSERT inside runUntilDrawn leaves only that function, so the test has to stop itself
  // before using an empty or stale picture.
  if (HasFatalFailure())
    return;

  EXPECT_EQ(shot.width, 400);
  EXPECT_EQ(shot.height, 533);
  EXPECT_TRUE(cornersAre(shot, c.background));
  // Checks that the scene covers enough of the window, whatever its colours; the loop below then
  // asks for each expected colour on at least 200 pixels.
  int lit = count(shot, [&](const Rgb &p) { return !near(p, c.background); });
  EXPECT_GE(lit, c.minLit) << "too few pixels away from the background";
  for (const Colour &colour : c.colours)
    EXPECT_GE(count(shot, colour.matches), 200) << colour.name << " missing from the scene";

  // Sent after the picture has been judged, since the lesson ends on it and its window goes away.
  lesson.sendSignal(SIGTERM);
  dez_test::ExitStatus status = lesson.wait(5000);
  EXPECT_FALSE(status.timedOut);
  EXPECT_TRUE(status.exited) << "killed by signal " << status.signal << "\n" << lesson.err();
  // The lessons return 1 from main on a normal stop, so 1 is the expected status here, not a
  // failure.
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(lesson.out(), c.expectedOut);
}

// The lesson's name becomes the test's name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Lessons, LessonScene, ::testing::ValuesIn(kLessons),
                         [](const ::testing::TestParamInfo<LessonCase> &info) {
                           return std::string(info.param.name);
                         });

// A scratch directory, removed with its files.
class TempDir {
public:
  TempDir()
  {
    char tmpl[] = "/tmp/es11_test_XXXXXX";
    // mkdtemp writes the generated name back into tmpl. An empty path marks a failure, and the
    // destructor then removes nothing.
    path_ = mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempDir()
  {
    if (!path_.empty())
      std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Gives an empty string when the file cannot be opened, so callers must check for that before
// comparing two results.
std::string slurp(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(LessonTest, SigintStopsAfterTheCurrentFrame)
{
  SampleProcess lesson;
  Screenshot shot;
  runUntilDrawn(&lesson, "es11_vertex_colors", kBlack, &shot);
  if (HasFatalFailure())
    return;
  // Same path as SIGTERM, but the message must carry the number of SIGINT, which shows that the
  // handler reports the signal it received.
  lesson.sendSignal(SIGINT);
  dez_test::ExitStatus status = lesson.wait(5000);
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(lesson.out(), lessonOut("Lesson 03 ", "", true, SIGINT));
}

// Without an X server the frame stops at its first check, after the first line (if any).
TEST(LessonFrame, NoDisplayEndsOnTheDisplayAssertion)
{
  // es11_stencil prints no title, so its output is empty; the other lesson gets as far as its
  // first line.
  for (const auto &[name, out] : {std::pair{"es11_simple_triangle", "Lesson 02 \n"},
                                  std::pair{"es11_stencil", ""}}) {
    SCOPED_TRACE(name);
    SampleProcess lesson;
    // The empty display makes start unset DISPLAY, so a server running on the host is not picked
    // up by accident.
    ASSERT_EQ(lesson.start(kLessonDir + "/" + name, kTextureDir, ""), "");
    dez_test::ExitStatus status = lesson.wait(5000);
    // A failed assertion aborts, so the process ends by SIGABRT and has no exit status.
    EXPECT_FALSE(status.exited);
    EXPECT_EQ(status.signal, SIGABRT);
    EXPECT_EQ(lesson.out(), out);
    // Matches the expression as the assertion prints it, with the null constant expanded;
    // rewording the check in the program breaks this line.
    EXPECT_NE(lesson.err().find("Assertion `eglNativeDisplayType != ((void *)0)' failed."),
              std::string::npos)
        << lesson.err();
  }
}

// A lesson and the bitmap it cannot start without.
struct TextureCase {
  const char *lesson;
  const char *texture;
};

class LessonTexture : public LessonTest, public ::testing::WithParamInterface<TextureCase> {};

void PrintTo(const TextureCase &c, std::ostream *os)
{
  *os << c.lesson;
}

// The set-up runs in every build type (this one defines NDEBUG) and its failure ends the program.
TEST_P(LessonTexture, MissingTextureFailsInit)
{
  // Serves as an empty working directory. The display is real, so the EGL set-up succeeds and the
  // run fails at the bitmap.
  TempDir empty;
  SampleProcess lesson;
  ASSERT_EQ(lesson.start(kLessonDir + "/" + GetParam().lesson, empty.path(), server_.name()), "");
  dez_test::ExitStatus status = lesson.wait(10000);
  EXPECT_EQ(status.signal, SIGABRT);
  EXPECT_NE(lesson.out().find(std::string("File Not Found : ") + GetParam().texture + "\n"),
            std::string::npos)
      << lesson.out();
  EXPECT_NE(lesson.err().find("Assertion `init()' failed."), std::string::npos) << lesson.err();
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonTexture,
                         ::testing::Values(TextureCase{"es11_bezier", "Beizer.bmp"},
                                           TextureCase{"es11_filtering_lights",
                                                       "FilteringLights.bmp"},
                                           TextureCase{"es11_particle_sprites",
                                                       "ParticlesSpritesAnimation.bmp"}),
                         [](const ::testing::TestParamInfo<TextureCase> &info) {
                           return std::string(info.param.lesson);
                         });

TEST_F(LessonTest, TextureThatIsNot24BitFailsInit)
{
  TempDir dir;
  // A valid 2x2 32-bit bitmap.
  std::string bmp = "BM";
  // Appends the low bytes of v in little-endian order, as BMP headers need: put(54, 4) adds 54, 0,
  // 0, 0.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++)
      bmp += char((v >> (8 * i)) & 0xff);
  };
  // File size, reserved, pixel offset 54, header size 40, width, height, planes and 32 bits per
  // pixel. The 16 bytes of pixels are 2 * 2 * 4.
  put(54 + 16, 4), put(0, 4), put(54, 4), put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(32, 2);
  // Compression, image size and four unused fields bring the header to 54 bytes, the offset
  // promised above.
  put(0, 4), put(16, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  bmp += std::string(16, '\x7f');
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // lesson starts.
  std::ofstream(dir.file("Beizer.bmp"), std::ios::binary) << bmp;

  SampleProcess lesson;
  ASSERT_EQ(lesson.start(kLessonDir + "/es11_bezier", dir.path(), server_.name()), "");
  dez_test::ExitStatus status = lesson.wait(10000);
  EXPECT_EQ(status.signal, SIGABRT);
  // The loader's message shows that the depth was refused, not that the file was missing or
  // unreadable.
  EXPECT_NE(lesson.out().find("Bpp from Beizer.bmp is not 24: 32\n"), std::string::npos)
      << lesson.out();
}

// The generated textures are the same bytes on every run, and show what they are named for.
TEST(LessonTextures, GeneratedDeterministicallyAndRecognisable)
{
  // Two separate runs into two directories, so their files can be compared byte for byte.
  TempDir a, b;
  ASSERT_EQ(std::system((std::string(ES11_TEXGEN) + " " + a.path()).c_str()), 0);
  ASSERT_EQ(std::system((std::string(ES11_TEXGEN) + " " + b.path()).c_str()), 0);

  // A point and the colour expected there, given as fractions so that it does not depend on the
  // image size.
  struct Probe {
    double x, y;  // fractions of the image, from the bottom left
    Rgb colour;
  };
  // Probes sit well inside areas of one colour, away from smoothed edges. In the 8x8 checker 0.06
  // falls in cell 0 and 0.19 in cell 1, so (0.19, 0.06) has an odd sum and is blue, while (0.19,
  // 0.19) is orange again.
  const struct {
    const char *name;
    std::vector<Probe> probes;
  } textures[] = {
      {"Beizer.bmp",
       {{0.06, 0.06, {255, 150, 20}}, {0.19, 0.06, {30, 80, 220}}, {0.19, 0.19, {255, 150, 20}}}},
      {"FilteringLights.bmp",
       {{0.02, 0.02, {40, 70, 200}},      // background
        {0.5, 0.5, {255, 215, 0}},        // face
        {0.35, 0.62, {20, 20, 20}},       // left eye
        {0.5, 0.29, {20, 20, 20}}}},      // mouth
      {"ParticlesSpritesAnimation.bmp",
       {{0.5, 0.5, {255, 255, 255}}, {0.5, 0.93, {255, 255, 255}}, {0.02, 0.02, {0, 0, 0}},
        {0.5, 0.2, {0, 0, 0}}}},  // between the two lower points
  };
  for (const auto &t : textures) {
    SCOPED_TRACE(t.name);
    std::string bytes = slurp(a.file(t.name));
    // Guards the comparisons below: two unreadable files would both give an empty string and count
    // as equal.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, slurp(b.file(t.name)));
    EXPECT_EQ(bytes, slurp(kTextureDir + "/" + t.name)) << "build-time copy differs";

    Image image;
    ASSERT_EQ(loadBmp(a.file(t.name).c_str(), &image), 1);
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 128);
    for (const Probe &p : t.probes) {
      // Truncates to a pixel: 0.06 * 128 = 7.68 gives 7. Row 0 of the loaded data is the bottom
      // one, so y needs no flipping, and the bytes are compared as red, green, blue.
      int x = int(p.x * image.width), y = int(p.y * image.height);
      const unsigned char *px = image.data + (size_t(y) * image.width + x) * 3;
      EXPECT_TRUE(near({px[0], px[1], px[2]}, p.colour))
          << "at " << x << "," << y << ": " << describe({px[0], px[1], px[2]});
    }
    // The Image itself is on the stack here, so only its pixels are freed; lessonFreeImage would
    // free the struct as well.
    free(image.data);
  }
}

}  // namespace
