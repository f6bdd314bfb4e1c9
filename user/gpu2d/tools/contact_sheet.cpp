// Puts result bitmaps side by side in one PNG for a person to look at: each bitmap scaled
// down (box filter), in a grid in the order given (a directory: its .bmp files by name), with
// its index drawn in the corner of its cell; the legend (index: file) goes to standard output.
//
// usage: tgx2d_contact_sheet [-s scale] [-c columns] out.png (file.bmp | directory)...
#include <zad/zad_internal.h>
#include <zad/zad_util.h>

#include <dirent.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pixels between neighbouring cells and also around the outer edge of the sheet.
constexpr uint32_t kGap = 8;
constexpr uint32_t kBackground = 0xFF303030;

// 3x5 digits, one row a nibble (bit 2 is the left column).
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Pixels are stored row by row without padding, so (x, y) is px[y * w + x]. Each is 0xAARRGGBB,
// the order that shrink and write_png take apart.
struct Image {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> px;
};

// Copies the bitmap's pixels into out so that the surface can be destroyed before returning.
// Returns false, with out unchanged, when the loader gives no surface.
bool load(const std::string &path, Image &out)
{
    gcoSURF s = ZadLoadDIB2Surface(nullptr, path.c_str());
    if (!s)
        return false;
    gctUINT w = 0, h = 0;
    gcoSURF_GetSize(s, &w, &h, nullptr);
    zad::View v = zad::surface_view(s);
    out.w = w;
    out.h = h;
    out.px.resize(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        v.read_row(0, int(y), int(w), out.px.data() + size_t(y) * w);
    gcoSURF_Destroy(s);
    return true;
}

// Averages each scale by scale block into one opaque pixel. Leftover columns and rows are dropped:
// width 101 at scale 2 gives 50, and column 100 is not used. An image smaller than the scale still
// gives one pixel per direction.
Image shrink(const Image &in, uint32_t scale)
{
    Image out;
    out.w = std::max(1u, in.w / scale);
    out.h = std::max(1u, in.h / scale);
    out.px.resize(size_t(out.w) * out.h);
    for (uint32_t y = 0; y < out.h; ++y)
        for (uint32_t x = 0; x < out.w; ++x) {
            // With main limiting scale to 64, a channel sum is at most 64 * 64 * 255 = 1044480,
            // well inside 32 bits.
            uint32_t sum[3] = {}, n = 0;
            // The bounds against the input matter when it is smaller than one block: a width of 3
            // at scale 4 averages just the three columns there are.
            for (uint32_t dy = 0; dy < scale && y * scale + dy < in.h; ++dy)
                for (uint32_t dx = 0; dx < scale && x * scale + dx < in.w; ++dx) {
                    uint32_t c = in.px[size_t(y * scale + dy) * in.w + x * scale + dx];
                    sum[0] += (c >> 16) & 0xFF;
                    sum[1] += (c >> 8) & 0xFF;
                    sum[2] += c & 0xFF;
                    ++n;
                }
            // An image without pixels leaves n at zero; dividing by 1 instead yields a black
            // pixel.
            n = std::max(n, 1u);
            out.px[size_t(y) * out.w + x] =
                0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

// Draws n in yellow on a black box whose top left corner is (x0, y0). Both passes clip against the
// sheet but not against the cell, so a label wider than a tiny cell runs on over its surroundings.
void label(Image &sheet, uint32_t x0, uint32_t y0, unsigned n)
{
    std::string s = std::to_string(n);
    const uint32_t k = 3; // pixels per font pixel
    // Each digit takes 4 font pixels, 3 for the glyph and 1 for the space after it, plus one as
    // left margin. For "12" that is 2 * 12 + 3 = 27 wide; the height is 5 rows and two margins, 7
    // * 3 = 21.
    uint32_t bw = uint32_t(s.size()) * 4 * k + k, bh = 7 * k;
    for (uint32_t y = 0; y < bh; ++y)
        for (uint32_t x = 0; x < bw; ++x)
            if (x0 + x < sheet.w && y0 + y < sheet.h)
                sheet.px[size_t(y0 + y) * sheet.w + x0 + x] = 0xFF000000;
    for (size_t i = 0; i < s.size(); ++i)
        for (uint32_t r = 0; r < 5; ++r)
            for (uint32_t c = 0; c < 3; ++c)
                if (kDigits[s[i] - '0'][r] & (4 >> c))
                    for (uint32_t dy = 0; dy < k; ++dy)
                        for (uint32_t dx = 0; dx < k; ++dx) {
                            // The second digit of a label (i = 1) starts at x0 + 3 + 12 = x0 + 15.
                            uint32_t x = x0 + k + uint32_t(i) * 4 * k + c * k + dx, y = y0 + k + r * k + dy;
                            if (x < sheet.w && y < sheet.h)
                                sheet.px[size_t(y) * sheet.w + x] = 0xFFFFFF00;
                        }
}

// Writes img as 8-bit RGB and drops the alpha byte. Returns false if the file can't be opened,
// libpng reports an error or closing fails.
bool write_png(const char *path, const Image &img)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in a later png call
    // also ends up in this branch. The null checks come first because png_jmpbuf needs a valid
    // png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(img.w) * 3);
    for (uint32_t y = 0; y < img.h; ++y) {
        for (uint32_t x = 0; x < img.w; ++x) {
            uint32_t c = img.px[size_t(y) * img.w + x];
            row[x * 3] = png_byte(c >> 16);
            row[x * 3 + 1] = png_byte(c >> 8);
            row[x * 3 + 2] = png_byte(c);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only at fclose, so a full disk can first show up here.
    return std::fclose(f) == 0;
}

// Appends the files that one argument stands for. A path that can't be examined is passed on as a
// file, so that main names it when loading fails.
void add_inputs(const std::string &arg, std::vector<std::string> &files)
{
    struct stat st;
    if (stat(arg.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        files.push_back(arg);
        return;
    }
    std::vector<std::string> found;
    if (DIR *d = opendir(arg.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            // The length test leaves out a file called just ".bmp"; the comparison is
            // case-sensitive.
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bmp") == 0)
                found.push_back(arg + "/" + n);
        }
        closedir(d);
    }
    // readdir gives no useful order. Sorting compares characters, so "10.bmp" comes before
    // "2.bmp", and it covers this directory alone, which keeps the order of the arguments.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

int usage()
{
    std::fprintf(stderr, "usage: tgx2d_contact_sheet [-s scale] [-c columns] out.png (file.bmp | directory)...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    uint32_t scale = 2, columns = 4;
    int i = 1;
    // Options come in pairs of flag and value, hence the step of 2 and the check that a value
    // follows. The first argument without a dash ends them.
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        long v = std::strtol(argv[i + 1], nullptr, 10);
        // Text that isn't a number parses as 0 and is refused here too.
        if (v < 1 || v > 64)
            return usage();
        if (!std::strcmp(argv[i], "-s"))
            scale = uint32_t(v);
        else if (!std::strcmp(argv[i], "-c"))
            columns = uint32_t(v);
        else
            return usage();
    }
    // The output name and at least one input must remain.
    if (argc - i < 2)
        return usage();
    const char *out = argv[i++];
    std::vector<std::string> files;
    for (; i < argc; ++i)
        add_inputs(argv[i], files);

    std::vector<Image> cells;
    std::vector<std::string> names;
    for (const std::string &f : files) {
        Image img;
        // One unreadable file ends the run before any PNG is written.
        if (!load(f, img)) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        cells.push_back(shrink(img, scale));
        names.push_back(f);
    }
    if (cells.empty()) {
        std::fprintf(stderr, "no bitmaps\n");
        return 1;
    }
    // All cells take the largest width and height among the scaled bitmaps; smaller ones sit at
    // the top left of their cell.
    uint32_t cw = 0, ch = 0;
    for (const Image &c : cells) {
        cw = std::max(cw, c.w);
        ch = std::max(ch, c.h);
    }
    // Fewer bitmaps than columns narrows the sheet. There is at least one cell here, so cols is
    // not zero in the division below.
    uint32_t cols = std::min<uint32_t>(columns, uint32_t(cells.size()));
    // Rounds up: 5 cells in 4 columns give (5 + 3) / 4 = 2 rows.
    uint32_t rows = (uint32_t(cells.size()) + cols - 1) / cols;
    Image sheet;
    // With 4 columns of 100 pixels this is 4 * 108 + 8 = 440; the last term is the gap at the far
    // edge.
    sheet.w = cols * (cw + kGap) + kGap;
    sheet.h = rows * (ch + kGap) + kGap;
    sheet.px.assign(size_t(sheet.w) * sheet.h, kBackground);
    for (size_t k = 0; k < cells.size(); ++k) {
        uint32_t x0 = kGap + uint32_t(k % cols) * (cw + kGap);
        uint32_t y0 = kGap + uint32_t(k / cols) * (ch + kGap);
        const Image &c = cells[k];
        for (uint32_t y = 0; y < c.h; ++y)
            std::copy_n(c.px.data() + size_t(y) * c.w, c.w, sheet.px.data() + size_t(y0 + y) * sheet.w + x0);
        // Drawn after the copy, since the label lies on top of the picture.
        label(sheet, x0, y0, unsigned(k));
        std::printf("%zu: %s\n", k, names[k].c_str());
    }
    if (!write_png(out, sheet)) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    return 0;
}
