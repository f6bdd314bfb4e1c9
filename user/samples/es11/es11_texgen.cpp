// Writes the lessons' textures as 24-bit bitmaps, the same bytes on every run:
//   Beizer.bmp                     orange and blue checker
//   FilteringLights.bmp            yellow smiling face on blue
//   ParticlesSpritesAnimation.bmp  white five-pointed star on black
// Usage: es11_texgen <output directory>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 128;

struct Rgb {
  uint8_t r, g, b;
};

using Painter = std::function<Rgb(double x, double y)>;  // x, y in [0, 1), y upwards

void put16(std::vector<uint8_t> &v, uint32_t x)
{
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}

void put32(std::vector<uint8_t> &v, uint32_t x)
{
  put16(v, x & 0xffff);
  put16(v, x >> 16);
}

bool writeBmp(const std::string &path, int size, const Painter &paint)
{
  uint32_t rowBytes = (uint32_t(size) * 3 + 3) & ~3u;
  uint32_t dataBytes = rowBytes * size;
  std::vector<uint8_t> file;
  file.push_back('B');
  file.push_back('M');
  put32(file, 54 + dataBytes);
  put32(file, 0);
  put32(file, 54);
  put32(file, 40);
  put32(file, size);
  put32(file, size);  // positive: bottom row first
  put16(file, 1);
  put16(file, 24);
  put32(file, 0);
  put32(file, dataBytes);
  put32(file, 2835);
  put32(file, 2835);
  put32(file, 0);
  put32(file, 0);
  for (int y = 0; y < size; y++) {
    size_t start = file.size();
    for (int x = 0; x < size; x++) {
      // Sample at the pixel centre, averaged over 4x4 points to smooth the edges.
      int r = 0, g = 0, b = 0;
      for (int sy = 0; sy < 4; sy++)
        for (int sx = 0; sx < 4; sx++) {
          Rgb c = paint((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size);
          r += c.r, g += c.g, b += c.b;
        }
      file.push_back(uint8_t(b / 16));
      file.push_back(uint8_t(g / 16));
      file.push_back(uint8_t(r / 16));
    }
    while (file.size() - start < rowBytes)
      file.push_back(0);
  }
  FILE *f = fopen(path.c_str(), "wb");
  if (!f)
    return false;
  bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
  return fclose(f) == 0 && ok;
}

Rgb checker(double x, double y)
{
  bool odd = (int(x * 8) + int(y * 8)) & 1;
  return odd ? Rgb{30, 80, 220} : Rgb{255, 150, 20};
}

Rgb face(double x, double y)
{
  const Rgb background{40, 70, 200}, skin{255, 215, 0}, ink{20, 20, 20};
  double dx = x - 0.5, dy = y - 0.5;
  double r = std::hypot(dx, dy);
  if (r > 0.42)
    return background;
  if (r > 0.40)
    return ink;
  // Eyes.
  if (std::hypot(dx + 0.15, dy - 0.12) < 0.06 || std::hypot(dx - 0.15, dy - 0.12) < 0.06)
    return ink;
  // Mouth: the lower part of a ring.
  double m = std::hypot(dx, dy - 0.02);
  if (dy < -0.05 && m > 0.20 && m < 0.25)
    return ink;
  return skin;
}

Rgb star(double x, double y)
{
  // Five-pointed star: inside when the point's radius is below the star's outline at its angle.
  const double pi = 3.14159265358979323846;
  double dx = x - 0.5, dy = y - 0.5;
  double r = std::hypot(dx, dy);
  double a = std::atan2(dx, dy);  // 0 = straight up
  double sector = 2 * pi / 5;
  double t = std::fabs(std::fmod(a + 10 * sector, sector) - sector / 2) / (sector / 2);
  // t = 1 at a point, 0 between points; outline runs from inner to outer radius.
  const double outer = 0.46, inner = 0.19;
  double limit = inner + (outer - inner) * t * t;
  if (r < limit)
    return {255, 255, 255};
  return {0, 0, 0};
}

}  // namespace

int main(int argc, char **argv)
{
  if (argc != 2) {
    fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  struct {
    const char *name;
    Painter paint;
  } textures[] = {
      {"Beizer.bmp", checker},
      {"FilteringLights.bmp", face},
      {"ParticlesSpritesAnimation.bmp", star},
  };
  for (auto &t : textures) {
    std::string path = dir + "/" + t.name;
    if (!writeBmp(path, kSize, t.paint)) {
      fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
