// tgx2DDestination002: the destination turned 0 (frame 0) and 90 degrees (frame 1); the
// top-left quarter of the turned space is inverted over a copy of a bitmap.
#include "ropdest.h"

#include <cstdlib>

namespace {

const char s_CaseDescription[] =
    "Case tgx2DDestination002 : blit the screen -- test color format, stride, rotate of the destination.\n";

using Test2D = ZadTargetCase;

gctBOOL Render(ZadTest *test, gctUINT frameNo)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    gco2D egn2D = t->runtime.engine2d;
    gceSTATUS status;
    gctINT32 w = gctINT32(t->dstWidth), h = gctINT32(t->dstHeight);
    gcsRECT clip = {0, 0, w, h};
    gceSURF_ROTATION rotation = (frameNo & 1) ? gcvSURF_90_DEGREE : gcvSURF_0_DEGREE;
    // Built from the unturned sizes in both frames. For a 640 by 480 target it is 320 by 240, also
    // in the 480 by 640 space of frame 1.
    gcsRECT quarter = {0, 0, gctINT32(t->dstWidth >> 1), gctINT32(t->dstHeight >> 1)};

    // This first clip covers the unturned target for the bitmap copy; the one for the inversion is
    // set after the rotation is known.
    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &clip));
    gcmONERROR_AS("Render", ZadCopyBitmapToTarget(t->dstSurf, t->runtime.hal, "resource/zero2.bmp"));
    gcmONERROR_AS("Render", gco2D_SetTarget(egn2D, t->dstPhyAddr, t->dstStride, rotation, t->dstWidth));
    // The clip rectangle lives in the turned space: its sides swap at 90 degrees.
    if (frameNo & 1)
        clip = {0, 0, h, w};
    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &clip));
    // ROP 0x55 inverts the destination and reads neither source nor brush, which is why none is
    // set up.
    gcmONERROR_AS("Render", gco2D_Blit(egn2D, 1, &quarter, 0x55, 0x55, t->dstFormat));
    gcmONERROR_AS("Render", gco2D_Flush(egn2D));
    gcmONERROR_AS("Render", gcoHAL_Commit(t->runtime.hal, gcvTRUE));
    return gcvTRUE;
OnError:
    return gcvFALSE;
}

// Serves both the normal end of the case and a failed creation, where binding may have stopped
// part way.
void Destroy(ZadTest *test)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    ZadUnbindTarget(t);
    std::free(t);
}

} // namespace

ZAD_CASE_EXPORT ZadTest *ZadCreateTestObject(ZadRuntime *runtime)
{
    gceSTATUS status;
    auto *t = static_cast<Test2D *>(std::calloc(1, sizeof(Test2D)));
    if (!t)
        return nullptr;
    // Must precede ZadBindTarget, which gets the runtime only through t.
    t->runtime = *runtime;
    gcmONERROR_AS("Init", ZadBindTarget(t));

    // One frame for each rotation; Render picks it from the lowest bit of the frame number.
    t->base.frameCount = 2;
    t->base.render = Render;
    t->base.destroy = Destroy;
    t->base.description = s_CaseDescription;
    return &t->base;

OnError:
    Destroy(&t->base);
    return nullptr;
}
