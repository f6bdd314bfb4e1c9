// tgx2DBitBlit001: all 256 ROP codes in a 16 by 16 grid, source green, brush an 8x8 colour
// pattern, destination blue; cell (r, c) uses ROP r*16+c.
#include "ropdest.h"

#include <cstdlib>

namespace {

const char s_CaseDescription[] = "Case tgx2DBitBlit001 : test ROP value.\n";

// Eight rows of eight A8R8G8B8 pixels, with the alpha byte 0 in every entry.
const gctUINT32 sColorBuf[64] = {
    0x00000000, 0x00100000, 0x00200000, 0x00300000, 0x000000CC, 0x00000033, 0x000000AA, 0x00000055,
    0x00400000, 0x00500000, 0x00600000, 0x00700000, 0x000000F0, 0x0000000F, 0x0000CC33, 0x0000AA55,
    0x00800000, 0x00900000, 0x00A00000, 0x00B00000, 0x0000F00F, 0x00F0CCAA, 0x000F3355, 0x00FF00FF,
    0x00C00000, 0x00D00000, 0x00E00000, 0x00F00000, 0x0000FFFF, 0x000000FF, 0x0000FF00, 0x00FFFFFF,
    0x00000F00, 0x00001F00, 0x00002F00, 0x00003F00, 0x00101010, 0x00202020, 0x00303030, 0x00404040,
    0x00004F00, 0x00005F00, 0x00006F00, 0x00007F00, 0x00505050, 0x00606060, 0x00707070, 0x00808080,
    0x00008F00, 0x00009F00, 0x0000AF00, 0x0000BF00, 0x00909090, 0x00A0A0A0, 0x00B0B0B0, 0x00C0C0C0,
    0x0000CF00, 0x0000DF00, 0x0000EF00, 0x0000FF00, 0x00D0D0D0, 0x00E0E0E0, 0x00F0F0F0, 0x00800000,
};

// base has to stay the first member: the framework holds a ZadTest pointer, and Render and Destroy
// cast it back to the whole struct.
struct Test2D {
    ZadTest base;
    ZadRuntime runtime;
    gcoSURF dstSurf;
    gceSURF_FORMAT dstFormat;
    gctUINT dstWidth, dstHeight;
    gctINT dstStride;
    gctUINT32 dstPhyAddr;
    gctPOINTER dstLgcAddr;
    gcoBRUSH brush;
    gcoSURF srcSurf;
    gceSURF_FORMAT srcFormat;
    gctUINT srcWidth, srcHeight;
    gctINT srcStride;
    gctUINT32 srcPhyAddr;
    gctPOINTER srcLgcAddr;
};

gctBOOL Render(ZadTest *test, gctUINT)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    gco2D egn2D = t->runtime.engine2d;
    // gcmONERROR_AS relies on this local and on the OnError label, so both are needed in each
    // function that uses it.
    gceSTATUS status;
    gcsRECT clip = {0, 0, gctINT32(t->dstWidth), gctINT32(t->dstHeight)};
    gcsRECT src = clip;
    // Cell sizes round down. A 650 pixel wide target gets cells of 40, which cover 640, and the
    // last 10 columns keep the blue of the clear.
    gctINT32 cw = gctINT32(t->dstWidth >> 4), ch = gctINT32(t->dstHeight >> 4);

    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &clip));
    gcmONERROR_AS("Render", Zad2DCleanSurface(t->runtime.hal, t->dstSurf, 0x000000FF));
    gcmONERROR_AS("Render", gco2D_FlushBrush(egn2D, t->brush, t->dstFormat));
    gcmONERROR_AS("Render", gco2D_SetColorSource(egn2D, t->srcPhyAddr, t->srcStride, t->srcFormat,
                                                 gcvSURF_0_DEGREE, t->srcWidth, gcvFALSE,
                                                 gcvSURF_OPAQUE, 0));
    gcmONERROR_AS("Render", gco2D_SetSource(egn2D, &src));
    gcmONERROR_AS("Render", gco2D_SetTarget(egn2D, t->dstPhyAddr, t->dstStride, gcvSURF_0_DEGREE,
                                            t->dstWidth));
    for (gctINT32 r = 0; r < 16; ++r)
        for (gctINT32 c = 0; c < 16; ++c) {
            gcsRECT cell = {c * cw, r * ch, (c + 1) * cw, (r + 1) * ch};
            // The largest value is 15 * 16 + 15 = 255, so it fits the byte. Row 12, column 12
            // gives 204, or 0xCC, the plain source copy, and that cell comes out green; row 15,
            // column 0 gives 0xF0, which shows the brush alone.
            gctUINT8 rop = gctUINT8(r * 16 + c);
            // The same code serves as foreground and background ROP, so the result does not depend
            // on which of the two the engine picks for a pixel.
            gcmONERROR_AS("Render", gco2D_Blit(egn2D, 1, &cell, rop, rop, t->dstFormat));
        }
    gcmONERROR_AS("Render", gco2D_Flush(egn2D));
    gcmONERROR_AS("Render", gcoHAL_Commit(t->runtime.hal, gcvTRUE));
    return gcvTRUE;
OnError:
    return gcvFALSE;
}

// Also called for a half-built case when creation fails, so each resource may be missing. The
// struct itself goes last, since the handles are read from it.
void Destroy(ZadTest *test)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    ZadUnbindTarget(t);
    if (t->brush) {
        ZadReleaseReport("Destroy Brush failed:%s\n", gcoBRUSH_Destroy(t->brush));
        t->brush = nullptr;
    }
    ZadReleaseSurface(t->srcSurf, t->srcLgcAddr);
    std::free(t);
}

} // namespace

ZAD_CASE_EXPORT ZadTest *ZadCreateTestObject(ZadRuntime *runtime)
{
    gceSTATUS status;
    // Zeroed memory matters: Destroy tests the brush pointer, and it must be null if creation
    // fails before the brush exists.
    auto *t = static_cast<Test2D *>(std::calloc(1, sizeof(Test2D)));
    if (!t)
        return nullptr;
    // The feature flag is a negative one: gcvTRUE means that colour brushes are lacking. Nothing
    // but the struct has been acquired yet, so a plain free is enough here.
    if (gcoHAL_IsFeatureAvailable(runtime->hal, gcvFEATURE_2D_NO_COLORBRUSH_INDEX8) == gcvTRUE) {
        ZadOutput(ZadOutputType_Result, "ColorBrush or index8 is not supported.\n");
        std::free(t);
        return nullptr;
    }
    // The runtime is copied into the case before the helpers run, because they receive only t and
    // need the handles from it.
    t->runtime = *runtime;
    gcmONERROR_AS("Init", ZadBindTarget(t));
    // The cast only satisfies the parameter type; the table itself is const.
    gcmONERROR_AS("Init", gco2D_ConstructColorBrush(t->runtime.engine2d, 0, 0,
                                                    const_cast<gctUINT32 *>(sColorBuf),
                                                    gcvSURF_A8R8G8B8, 0, &t->brush));
    gcmONERROR_AS("Init", ZadCreateCaseSource(t, true, 0x0000FF00));

    t->base.frameCount = 1;
    t->base.render = Render;
    t->base.destroy = Destroy;
    t->base.description = s_CaseDescription;
    // base lies at the start of the allocation, so the caller's pointer stays valid until destroy
    // frees the block.
    return &t->base;

OnError:
    Destroy(&t->base);
    return nullptr;
}
