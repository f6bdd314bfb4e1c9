// tgx2DDestination004: a full-target inversion limited by the clip rectangle, one of five
// regions a frame (the four corners, then the centre), over a copy of a bitmap.
#include "ropdest.h"

#include <cstdlib>

namespace {

const char s_CaseDescription[] =
    "Case tgx2DDestination004 : blit the screen -- test clipping rectangle.\n";

using Test2D = ZadTargetCase;

// Each region is a quarter of the width by a quarter of the height. The product is taken before
// the shift, so for 640 by 480 case 1 spans x 480 to 640 and y 0 to 120, and the centre spans x
// 240 to 400 and y 180 to 300. Any number above 3 gives the centre.
gcsRECT Region(gctUINT n, gctUINT w, gctUINT h)
{
    switch (n) {
    case 0: return {0, 0, gctINT32(w >> 2), gctINT32(h >> 2)};
    case 1: return {gctINT32(w * 3 >> 2), 0, gctINT32(w), gctINT32(h >> 2)};
    case 2: return {0, gctINT32(h * 3 >> 2), gctINT32(w >> 2), gctINT32(h)};
    case 3: return {gctINT32(w * 3 >> 2), gctINT32(h * 3 >> 2), gctINT32(w), gctINT32(h)};
    default: return {gctINT32(w * 3 >> 3), gctINT32(h * 3 >> 3), gctINT32(w * 5 >> 3), gctINT32(h * 5 >> 3)};
    }
}

gctBOOL Render(ZadTest *test, gctUINT frameNo)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    gco2D egn2D = t->runtime.engine2d;
    gceSTATUS status;
    gcsRECT region = Region(frameNo, t->dstWidth, t->dstHeight);
    gcsRECT all = {0, 0, gctINT32(t->dstWidth), gctINT32(t->dstHeight)};

    gcmONERROR_AS("Render", ZadCopyBitmapToTarget(t->dstSurf, t->runtime.hal, "resource/GoneFishing1.bmp"));
    gcmONERROR_AS("Render", gco2D_SetTarget(egn2D, t->dstPhyAddr, t->dstStride, gcvSURF_0_DEGREE,
                                            t->dstWidth));
    // Set after the bitmap copy of this frame, so that it confines the inversion below.
    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &region));
    // The rectangle is the whole target, so only the clip decides which pixels change. ROP 0x55
    // inverts the destination and needs no source or brush.
    gcmONERROR_AS("Render", gco2D_Blit(egn2D, 1, &all, 0x55, 0x55, t->dstFormat));
    gcmONERROR_AS("Render", gco2D_Flush(egn2D));
    gcmONERROR_AS("Render", gcoHAL_Commit(t->runtime.hal, gcvTRUE));
    return gcvTRUE;
OnError:
    return gcvFALSE;
}

// The creation code calls this too when a step fails, so it has to cope with a target that is only
// partly bound.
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
    t->runtime = *runtime;
    gcmONERROR_AS("Init", ZadBindTarget(t));

    // Has to match Region: four numbered corners plus the default centre.
    t->base.frameCount = 5;
    t->base.render = Render;
    t->base.destroy = Destroy;
    t->base.description = s_CaseDescription;
    return &t->base;

OnError:
    Destroy(&t->base);
    return nullptr;
}
