// Writes the 2D cases' input images into a resource directory: deterministic test pictures
// (gradients, colour bars, a checker, numbered cells and an orientation mark) in the format
// and size each file name asks for, so a person can tell orientation and scale in a result.
//
// usage: tgx2d_resgen <directory>
#include <zad/zad_internal.h>
#include <zad/zad_util.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 3x5 digits, one row a nibble (bit 2 is the left column).
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Pixels are row by row from the top, each a 32-bit word with alpha in the top byte, then red,
// green and blue.
struct Picture {
    uint32_t w, h;
    std::vector<uint32_t> px;
    Picture(uint32_t w_, uint32_t h_) : w(w_), h(h_), px(size_t(w_) * h_) {}
    // Points outside the picture are dropped, so grid lines, digits and the mark can be drawn up
    // to and past an edge without clipping in the callers.
    void set(int x, int y, uint32_t c)
    {
        if (x >= 0 && y >= 0 && uint32_t(x) < w && uint32_t(y) < h)
            px[size_t(y) * w + x] = c;
    }
};

// Mask 4 >> col tests bit 2 for the left column, so row value 6 lights the left and middle ones.
// Each set bit becomes a scale x scale block and digits advance by 4 * scale: at scale 3 a digit
// is 9x15 pixels and the next one starts 12 pixels on.
void draw_number(Picture &p, int x0, int y0, unsigned n, int scale, uint32_t c)
{
    std::string s = std::to_string(n);
    for (size_t k = 0; k < s.size(); ++k)
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 3; ++col)
                if (kDigits[s[k] - '0'][r] & (4 >> col))
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            p.set(x0 + int(k) * 4 * scale + col * scale + dx, y0 + r * scale + dy, c);
}

// Paints in layers, where later ones overwrite earlier ones: background, alpha ramp, cell grid
// with numbers, orientation mark. Grid, numbers and mark are written with alpha 0xFF, so they stay
// opaque even in the lower half of an alpha picture.
Picture make_picture(uint32_t w, uint32_t h, bool alpha, unsigned seed)
{
    Picture p(w, h);
    static const uint32_t bars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                     0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t c;
            if (y < h / 4) {
                // x * 8 / w gives bar 0 to 7; at w = 640 each bar is 80 pixels wide. The seed
                // rotates the colours, so neighbouring entries of the resource table start with
                // different bars; seed 8 looks like seed 0 again.
                c = bars[(x * 8 / w + seed) % 8];
            } else {
                // Dividing by w - 1 lets the last column reach exactly 255; the guard avoids a
                // division by zero when a side is one pixel. Green starts above zero because the
                // bars take the top quarter: at h = 480, row 120 gives 63.
                uint32_t r = x * 255 / (w > 1 ? w - 1 : 1), g = y * 255 / (h > 1 ? h - 1 : 1);
                uint32_t b = ((x / 32 + y / 32) & 1) ? 0xC0 : 0x40;
                c = 0xFF000000u | r << 16 | g << 8 | b;
            }
            if (alpha && y >= h / 2) // lower half: alpha ramps from left to right
                c = (c & 0x00FFFFFF) | (x * 255 / (w > 1 ? w - 1 : 1)) << 24;
            p.px[size_t(y) * w + x] = c;
        }
    // Numbered cells of 80 pixels, read left to right and top to bottom.
    unsigned cols = (w + 79) / 80;
    // The column count is rounded up, so a partial cell at the right edge is numbered too: w = 592
    // gives 8 columns, the last 32 pixels wide. Numbers run on across rows, so at 8 columns the
    // second row starts at 8.
    for (uint32_t cy = 0; cy * 80 < h; ++cy)
        for (uint32_t cx = 0; cx < cols; ++cx) {
            // Only the top and left sides are drawn; the neighbouring cells supply the other two.
            for (int i = 0; i < 80; ++i) {
                p.set(int(cx * 80) + i, int(cy * 80), 0xFF202020);
                p.set(int(cx * 80), int(cy * 80) + i, 0xFF202020);
            }
            draw_number(p, int(cx * 80) + 6, int(cy * 80) + 6, cy * cols + cx, 3, 0xFF000000);
        }
    // Orientation mark: a red triangle in the top-left corner, its right angle at (0, 0).
    uint32_t m = std::min(w, h) / 6;
    // Row y gets m - y pixels, which makes the slanted side. At 640x480 m is 80, so the mark also
    // covers the number of cell 0.
    for (uint32_t y = 0; y < m; ++y)
        for (uint32_t x = 0; x + y < m; ++x)
            p.set(int(x), int(y), 0xFFFF0000);
    return p;
}

// 6x6x6 colour cube then a grey ramp.
void palette(uint32_t pal[256])
{
    // Entry 36 * r + 6 * g + b holds levels 0 to 5 in steps of 51, so entry 43 (1, 1, 1) is
    // 0x333333 and entry 215 is white. write_surface computes its indices with the same formula;
    // change both together.
    for (int i = 0; i < 216; ++i)
        pal[i] = 0xFF000000u | uint32_t(i / 36 * 51) << 16 | uint32_t(i / 6 % 6 * 51) << 8 | uint32_t(i % 6 * 51);
    // The 40 remaining entries run from 0 to 255, and the multiplication copies the grey value
    // into all three channels.
    for (int i = 216; i < 256; ++i)
        pal[i] = 0xFF000000u | uint32_t((i - 216) * 255 / 39) * 0x010101u;
}

// Returns false when the surface can't be made or the file can't be written. Past construction
// there is no early return, so the surface is destroyed on success and failure alike.
bool write_surface(const std::string &path, gceSURF_FORMAT format, const Picture &p)
{
    gcoSURF s = nullptr;
    if (gcoSURF_Construct(nullptr, p.w, p.h, 1, gcvSURF_BITMAP, format, gcvPOOL_DEFAULT, &s) < 0)
        return false;
    bool ok;
    zad::View v = zad::surface_view(s);
    if (format == gcvSURF_INDEX8) {
        uint32_t pal[256];
        palette(pal);
        std::vector<uint8_t> idx(size_t(p.w) * p.h);
        // Adding 25 before dividing by 51 rounds each channel to the nearest cube level: 0xC0
        // (192) becomes 4 and 0x40 (64) becomes 1. The largest index is 215, so the grey ramp is
        // stored in the file but no pixel uses it.
        for (size_t i = 0; i < idx.size(); ++i) {
            uint32_t c = p.px[i];
            idx[i] = uint8_t(((c >> 16 & 0xFF) + 25) / 51 * 36 + ((c >> 8 & 0xFF) + 25) / 51 * 6 +
                             ((c & 0xFF) + 25) / 51);
        }
        ok = ZadWriteDIB(path.c_str(), format, p.w, p.h, idx.data(), p.w, pal);
    } else {
        for (uint32_t y = 0; y < p.h; ++y)
            v.write_row(0, int(y), int(p.w), p.px.data() + size_t(y) * p.w);
        // The file extension, not the pixel format, picks the container. The size test keeps the
        // start position of the compare from wrapping around on a short path.
        if (path.size() > 5 && path.compare(path.size() - 5, 5, ".vimg") == 0)
            ok = ZadSaveSurfaceToVimg(s, path.c_str()) == gcvSTATUS_OK;
        else
            ok = ZadWriteDIB(path.c_str(), format, p.w, p.h, v.base, v.stride, nullptr);
    }
    gcoSURF_Destroy(s);
    return ok;
}

// The name is joined to the output directory as it stands. Its extension selects the writer, while
// format and size come from the fields beside it.
struct Resource {
    const char *name;
    gceSURF_FORMAT format;
    uint32_t w, h;
};

// The linear images the cases read. Tiled, tile-status and compressed images and the font
// bitmap are laid out by the engine parts that read them and are not made here.
const Resource kResources[] = {
    {"zero1.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"zero2.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"zero2_A1R5G5B5.bmp", gcvSURF_A1R5G5B5, 640, 480},
    {"zero2_ARGB4.bmp", gcvSURF_A4R4G4B4, 640, 480},
    {"zero2_ARGB8.bmp", gcvSURF_A8R8G8B8, 640, 480},
    {"zero2_B4G4R4X4.bmp", gcvSURF_B4G4R4X4, 640, 480},
    {"zero2_B5G5R5X1.bmp", gcvSURF_B5G5R5X1, 640, 480},
    {"zero2_B8G8R8X8.bmp", gcvSURF_B8G8R8X8, 640, 480},
    {"zero2_R4G4B4X4.bmp", gcvSURF_R4G4B4X4, 640, 480},
    {"zero2_R5G5B5X1.bmp", gcvSURF_R5G5B5X1, 640, 480},
    {"zero2_R5G6B5.bmp", gcvSURF_R5G6B5, 640, 480},
    {"zero2_R8G8B8X8.bmp", gcvSURF_R8G8B8X8, 640, 480},
    {"zero2_X1B5G5R5.bmp", gcvSURF_X1B5G5R5, 640, 480},
    {"zero2_X4B4G4R4.bmp", gcvSURF_X4B4G4R4, 640, 480},
    {"zero2_X8B8G8R8.bmp", gcvSURF_X8B8G8R8, 640, 480},
    {"index8.bmp", gcvSURF_INDEX8, 640, 480},
    {"rects_640x640_A8R8G8B8.bmp", gcvSURF_A8R8G8B8, 640, 640},
    {"android_1440x1280_backgroud.bmp", gcvSURF_X8R8G8B8, 1440, 1280},
    {"android_720x1280_icons.bmp", gcvSURF_A8R8G8B8, 720, 1280},
    {"smooth_720p.bmp", gcvSURF_X8R8G8B8, 1280, 720},
    {"chessboard_60x60.bmp", gcvSURF_X8R8G8B8, 60, 60},
    {"chessboard.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"ZD_Background.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"GoneFishing1.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"GoneFishing2.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"alphablendDst.bmp", gcvSURF_A8R8G8B8, 640, 480},
    {"background.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"FilterEdge.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"relative.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"rotate.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"smooth.bmp", gcvSURF_X8R8G8B8, 640, 480},
    {"source.bmp", gcvSURF_A8R8G8B8, 640, 480},
    {"zero2_YUY2_640X480_Linear.vimg", gcvSURF_YUY2, 640, 480},
    {"zero2_UYVY_640X480_Linear.vimg", gcvSURF_UYVY, 640, 480},
    {"zero2_UYVY_1920x1080_Linear.vimg", gcvSURF_UYVY, 1920, 1080},
    {"zero2_YUV420_640X480_Linear.vimg", gcvSURF_I420, 640, 480},
    {"Boston_YV12_640x480_Linear.vimg", gcvSURF_YV12, 640, 480},
    {"Crew_NV12_1280x720_Linear.vimg", gcvSURF_NV12, 1280, 720},
    {"Crew_NV16_1280x720_Linear.vimg", gcvSURF_NV16, 1280, 720},
    {"Crew_NV21_1280x720_Linear.vimg", gcvSURF_NV21, 1280, 720},
    {"Crew_NV61_1280x720_Linear.vimg", gcvSURF_NV61, 1280, 720},
    {"smooth_YUY2_592X400_Linear.vimg", gcvSURF_YUY2, 592, 400},
    {"source_YUV420_400x400_Linear.vimg", gcvSURF_I420, 400, 400},
};

} // namespace

// Returns 2 for wrong usage and 1 at the first image that can't be written, leaving the earlier
// ones in place.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    // The result is ignored because the directory may already exist; if it can't be made, the
    // first write reports it. Missing parent directories are not created.
    mkdir(dir.c_str(), 0755);
    unsigned seed = 0;
    for (const Resource &r : kResources) {
        const zad::FormatInfo *f = zad::format_info(r.format);
        // Only RGB formats with alpha bits get the ramp; X8R8G8B8, indexed and YUV pictures stay
        // opaque.
        bool alpha = f && f->kind == zad::Kind::Rgb && f->a.bits;
        Picture p = make_picture(r.w, r.h, alpha, seed++);
        std::string path = dir + "/" + r.name;
        if (!write_surface(path, r.format, p)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
