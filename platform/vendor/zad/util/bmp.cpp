// Bitmap reading and writing.
#include "bmp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zad::bmp {
namespace {

// Converts between bitmap files and surfaces or plain pixel arrays. Loading goes through read,
// which pulls the whole file into memory, and read_memory, which checks the headers against the
// buffer size before it decodes rows into a top-down Image; the two C loaders then copy either the
// decoded pixels or the stored array out of that Image. Saving builds a header block with headers,
// appends padded rows in bottom-up order and hands the finished bytes to write_file. Header fields
// pass through the rd and wr helpers, which keep them little-endian whatever the host.
constexpr uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;
constexpr uint32_t kMaxSide = 16384;

// The top byte is widened before the shift, because as a promoted int a value of 0x80 or more
// shifted by 24 would not fit.
uint32_t rd32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t rd16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
void wr32(uint8_t *p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
void wr16(uint8_t *p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }

bool fail(std::string *why, const char *text)
{
    if (why)
        *why = text;
    return false;
}

// Position and width of a contiguous mask.
Channel channel_of(uint32_t mask)
{
    // __builtin_ctz is undefined for 0, so an absent channel returns early. For 0x07E0 the shift
    // is 5 and the width 6.
    if (!mask)
        return {};
    uint8_t shift = uint8_t(__builtin_ctz(mask));
    uint8_t bits = uint8_t(__builtin_popcount(mask));
    return {bits, shift};
}

// Widens one masked channel to 8 bits, or gives none if the mask is empty. Wide channels keep
// their top 8 bits; narrow ones are moved to the top and their bits repeated downwards, so full
// scale stays full scale: 5 bits of 0x1F become 0xF8, then 0xF8 | 0x07 = 0xFF.
uint32_t expand_mask(uint32_t raw, uint32_t mask, uint32_t none)
{
    if (!mask)
        return none;
    Channel c = channel_of(mask);
    uint32_t v = (raw & mask) >> c.shift;
    if (c.bits >= 8)
        return (v >> (c.bits - 8)) & 0xFF;
    uint32_t out = v << (8 - c.bits);
    for (unsigned have = c.bits; have < 8; have += c.bits)
        out |= out >> have;
    return out & 0xFF;
}

bool write_file(const char *path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and its result counts because buffered bytes may fail
    // only when flushed.
    return std::fclose(f) == 0 && ok;
}

// File header and info header (40 bytes, or 108 with masks) for a bottom-up bitmap.
std::vector<uint8_t> headers(uint32_t w, uint32_t h, uint16_t bpp, uint32_t compression,
                             uint32_t infoSize, uint32_t paletteEntries, uint32_t rowBytes)
{
    uint32_t off = 14 + infoSize + paletteEntries * 4;
    uint32_t image = rowBytes * h;
    std::vector<uint8_t> b(off, 0);
    b[0] = 'B';
    b[1] = 'M';
    wr32(&b[2], off + image);
    wr32(&b[10], off);
    wr32(&b[14], infoSize);
    wr32(&b[18], w);
    wr32(&b[22], h);
    wr16(&b[26], 1);
    wr16(&b[28], bpp);
    wr32(&b[30], compression);
    wr32(&b[34], image);
    wr32(&b[38], 2835); // 72 dpi
    wr32(&b[42], 2835);
    wr32(&b[46], paletteEntries);
    return b;
}

} // namespace

bool read_memory(const uint8_t *d, size_t size, Image &out, std::string *why)
{
    // 54 bytes cover the file header and a 40-byte info header, so the fixed fields up to the one
    // at offset 50 can be read without further checks.
    if (size < 54 || d[0] != 'B' || d[1] != 'M')
        return fail(why, "not a bitmap");
    uint32_t offBits = rd32(d + 10);
    uint32_t infoSize = rd32(d + 14);
    if (infoSize < 40 || 14 + uint64_t(infoSize) > size)
        return fail(why, "unsupported info header");
    int32_t w = int32_t(rd32(d + 18)), h = int32_t(rd32(d + 22));
    uint16_t bpp = rd16(d + 28);
    uint32_t comp = rd32(d + 30);
    uint32_t clrUsed = rd32(d + 46);
    bool topDown = h < 0;
    // Negating in 64 bits keeps the lowest int32 value defined; it becomes 2147483648 and fails
    // the size test.
    uint32_t W = uint32_t(w), H = topDown ? uint32_t(-int64_t(h)) : uint32_t(h);
    if (w <= 0 || H == 0 || W > kMaxSide || H > kMaxSide)
        return fail(why, "bad size");

    uint32_t masks[4] = {0, 0, 0, 0};
    size_t after = 14 + infoSize;
    if (comp == kBitfields || comp == kAlphaBitfields) {
        if (bpp != 16 && bpp != 32)
            return fail(why, "bit fields need 16 or 32 bpp");
        unsigned n = comp == kAlphaBitfields ? 4 : 3;
        // Headers of 52 bytes or more hold the colour masks themselves, at offset 54, and from 56
        // bytes an alpha mask too; after a shorter header the masks follow it instead.
        if (infoSize >= 52) {
            for (unsigned i = 0; i < 3; ++i)
                masks[i] = rd32(d + 54 + 4 * i);
            if (infoSize >= 56)
                masks[3] = rd32(d + 66);
        } else {
            if (after + 4 * n > size)
                return fail(why, "truncated masks");
            for (unsigned i = 0; i < n; ++i)
                masks[i] = rd32(d + after + 4 * i);
            after += 4 * n;
        }
    } else if (comp != kRgb) {
        return fail(why, "compressed bitmaps are not read");
    }

    const FormatInfo *fmt = nullptr;
    std::memset(out.palette, 0, sizeof out.palette);
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        // A count of 0 means the full palette, 16 entries at 4 bpp. The limit of 256 is the size
        // of out.palette; entries the file leaves out stay 0 from the memset.
        uint32_t entries = clrUsed ? clrUsed : (1u << bpp);
        if (entries > 256 || after + uint64_t(entries) * 4 > size)
            return fail(why, "bad palette");
        for (uint32_t i = 0; i < entries; ++i) {
            const uint8_t *p = d + after + 4 * i;
            out.palette[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        fmt = format_info(gcvSURF_INDEX8);
    } else if (bpp == 16 && comp == kRgb) {
        fmt = format_info(gcvSURF_X1R5G5B5);
    } else if (bpp == 24) {
        fmt = format_info(gcvSURF_X8R8G8B8);
    } else if (bpp == 32 && comp == kRgb) {
        fmt = format_info(gcvSURF_X8R8G8B8);
    } else if (bpp == 16 || bpp == 32) {
        fmt = format_by_masks(bpp, masks[0], masks[1], masks[2], masks[3]);
        if (!fmt)
            fmt = format_info(gcvSURF_A8R8G8B8); // converted below
    } else {
        return fail(why, "unsupported bits per pixel");
    }

    // Rows are padded to 4 bytes: 5 pixels at 24 bpp are 120 bits, giving 151 / 32 * 4 = 16.
    uint64_t rowBytes = (uint64_t(W) * bpp + 31) / 32 * 4;
    // offBits is tested first so that size - offBits cannot wrap.
    if (offBits > size || rowBytes * H > size - offBits)
        return fail(why, "truncated pixel data");

    out.width = W;
    out.height = H;
    out.fmt = fmt;
    unsigned outBpp = fmt->bpp / 8;
    out.pixels.assign(size_t(W) * H * outBpp, 0);
    const uint8_t *pix = d + offBits;
    for (uint32_t y = 0; y < H; ++y) {
        // Bottom-up files store the last row first, so output row 0 comes from file row H - 1.
        const uint8_t *src = pix + (topDown ? y : H - 1 - y) * rowBytes;
        uint8_t *dst = out.pixels.data() + size_t(y) * W * outBpp;
        for (uint32_t x = 0; x < W; ++x) {
            switch (bpp) {
            // The leftmost pixel sits in the highest bit, and at 4 bpp in the high nibble; pixel 9
            // at 1 bpp is bit 6 of byte 1.
            case 1: dst[x] = (src[x / 8] >> (7 - x % 8)) & 1; break;
            case 4: dst[x] = (src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; break;
            case 8: dst[x] = src[x]; break;
            case 24: {
                uint32_t v = 0xFF000000u | uint32_t(src[3 * x + 2]) << 16 |
                             uint32_t(src[3 * x + 1]) << 8 | src[3 * x];
                std::memcpy(dst + 4 * x, &v, 4);
                break;
            }
            case 16:
                if (fmt->bpp == 16) {
                    std::memcpy(dst + 2 * x, src + 2 * x, 2);
                } else { // unknown 16-bit masks: convert
                    uint32_t raw = rd16(src + 2 * x);
                    uint32_t v = expand_mask(raw, masks[3], 0xFF) << 24 |
                                 expand_mask(raw, masks[0], 0) << 16 |
                                 expand_mask(raw, masks[1], 0) << 8 | expand_mask(raw, masks[2], 0);
                    std::memcpy(dst + 4 * x, &v, 4);
                }
                break;
            case 32: {
                uint32_t raw = rd32(src + 4 * x);
                // The fallback format is also A8R8G8B8, so fmt cannot tell matched masks from
                // converted ones and the masks are looked up again.
                if (comp != kRgb && !format_by_masks(32, masks[0], masks[1], masks[2], masks[3]))
                    raw = expand_mask(raw, masks[3], 0xFF) << 24 | expand_mask(raw, masks[0], 0) << 16 |
                          expand_mask(raw, masks[1], 0) << 8 | expand_mask(raw, masks[2], 0);
                std::memcpy(dst + 4 * x, &raw, 4);
                break;
            }
            }
        }
    }

    std::memset(&out.info, 0, sizeof out.info);
    ZadBitmapInfoHeader &ih = out.info.bmiHeader;
    ih.biSize = infoSize;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = rd16(d + 26);
    ih.biBitCount = bpp;
    ih.biCompression = comp;
    // Computed from the checked row size, not taken from the file. biHeight keeps its sign, since
    // raw below keeps the file's row order.
    ih.biSizeImage = uint32_t(rowBytes * H);
    ih.biXPelsPerMeter = int32_t(rd32(d + 38));
    ih.biYPelsPerMeter = int32_t(rd32(d + 42));
    ih.biClrUsed = clrUsed;
    ih.biClrImportant = rd32(d + 50);
    std::memcpy(out.info.bmiColors, out.palette, sizeof out.palette);
    out.raw.assign(pix, pix + rowBytes * H);
    return true;
}

bool read(const char *path, Image &out, std::string *why)
{
    if (!path)
        return fail(why, "no path");
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return fail(why, "cannot open");
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return read_memory(bytes.data(), bytes.size(), out, why);
}

bool write_rgb24(const char *path, uint32_t w, uint32_t h, const uint32_t *argb)
{
    uint32_t rowBytes = (w * 3 + 3) & ~3u;
    std::vector<uint8_t> b = headers(w, h, 24, kRgb, 40, 0, rowBytes);
    size_t off = b.size();
    b.resize(off + size_t(rowBytes) * h, 0);
    for (uint32_t y = 0; y < h; ++y) {
        // Flip to bottom-up. The bytes go out as blue, green, red; alpha is dropped, and row
        // padding stays 0 from the resize.
        uint8_t *row = &b[off + size_t(h - 1 - y) * rowBytes];
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t v = argb[size_t(y) * w + x];
            row[3 * x] = uint8_t(v);
            row[3 * x + 1] = uint8_t(v >> 8);
            row[3 * x + 2] = uint8_t(v >> 16);
        }
    }
    return write_file(path, b);
}

} // namespace zad::bmp

using namespace zad;

extern "C" {

// The caller owns the returned surface; null covers both an unreadable file and a failed
// construction. Rows are copied one by one because the surface stride can be wider than the packed
// image row.
gcoSURF ZadLoadDIB2Surface(gcoHAL Hal, gctCONST_STRING Path)
{
    bmp::Image img;
    if (!bmp::read(Path, img))
        return nullptr;
    gcoSURF s = nullptr;
    if (gcoSURF_Construct(Hal, img.width, img.height, 1, gcvSURF_BITMAP, img.fmt->format,
                          gcvPOOL_DEFAULT, &s) < 0)
        return nullptr;
    unsigned rowBytes = img.width * img.fmt->bpp / 8;
    for (uint32_t y = 0; y < img.height; ++y)
        std::memcpy(s->mem->host + s->plane[0].offset + size_t(y) * s->plane[0].stride,
                    img.pixels.data() + size_t(y) * rowBytes, rowBytes);
    std::memcpy(s->palette, img.palette, sizeof s->palette);
    return s;
}

// Returns the stored pixel array and, through Info, its header, as two malloc blocks that the
// caller frees. *Info is set only on success, and the rows keep the file's order and padding.
gctPOINTER ZadLoadDIBitmap(gctCONST_STRING Path, ZadBitmapInfo **Info)
{
    bmp::Image img;
    if (!Info || !bmp::read(Path, img))
        return nullptr;
    auto *info = static_cast<ZadBitmapInfo *>(std::malloc(sizeof(ZadBitmapInfo)));
    void *data = std::malloc(img.raw.size() ? img.raw.size() : 1);
    if (!info || !data) {
        std::free(info);
        std::free(data);
        return nullptr;
    }
    *info = img.info;
    std::memcpy(data, img.raw.data(), img.raw.size());
    *Info = info;
    return data;
}

gctBOOL ZadSaveSurface2DIB(gcoSURF Surface, gctCONST_STRING Path)
{
    View v = surface_view(Surface);
    if (!v.valid() || !Path)
        return gcvFALSE;
    uint32_t w = Surface->width, h = Surface->height;
    std::vector<uint32_t> argb(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        v.read_row(0, int(y), int(w), argb.data() + size_t(y) * w);
    return bmp::write_rgb24(Path, w, h, argb.data()) ? gcvTRUE : gcvFALSE;
}

gctBOOL ZadWriteDIB(gctCONST_STRING Path, gceSURF_FORMAT Format, gctUINT32 Width,
                    gctUINT32 Height, gctCONST_POINTER Pixels, gctUINT32 Stride,
                    const gctUINT32 *Palette)
{
    const FormatInfo *f = format_info(Format);
    if (!Path || !f || !Pixels || !Width || !Height || Width > 16384 || Height > 16384)
        return gcvFALSE;
    if (f->kind != Kind::Rgb && f->kind != Kind::Index8)
        return gcvFALSE;
    bool index = f->kind == Kind::Index8;
    uint32_t bytes = f->bpp / 8;
    if (Stride < Width * bytes)
        return gcvFALSE;
    uint32_t rowBytes = (Width * bytes + 3) & ~3u;
    std::vector<uint8_t> b;
    if (index) {
        b = bmp::headers(Width, Height, 8, bmp::kRgb, 40, 256, rowBytes);
        for (int i = 0; i < 256; ++i) {
            // Without a palette, index i becomes a grey: 128 gives 0x808080. The fourth byte of an
            // entry is written as 0.
            uint32_t c = Palette ? Palette[i] : 0xFF000000u | uint32_t(i) * 0x010101u;
            bmp::wr32(&b[54 + 4 * i], c & 0x00FFFFFF);
        }
    } else {
        // The 108-byte header has room for four masks from offset 54, so pixels are stored
        // unconverted and read_memory finds their layout at the same offsets.
        b = bmp::headers(Width, Height, f->bpp, bmp::kBitfields, 108, 0, rowBytes);
        bmp::wr32(&b[54], mask_of(f->r));
        bmp::wr32(&b[58], mask_of(f->g));
        bmp::wr32(&b[62], mask_of(f->b));
        bmp::wr32(&b[66], mask_of(f->a));
        bmp::wr32(&b[70], 0x57696E20); // colour space: sRGB-like default
    }
    size_t off = b.size();
    b.resize(off + size_t(rowBytes) * Height, 0);
    const uint8_t *src = static_cast<const uint8_t *>(Pixels);
    for (uint32_t y = 0; y < Height; ++y)
        std::memcpy(&b[off + size_t(Height - 1 - y) * rowBytes], src + size_t(y) * Stride,
                    Width * bytes);
    return bmp::write_file(Path, b) ? gcvTRUE : gcvFALSE;
}

} // extern "C"
