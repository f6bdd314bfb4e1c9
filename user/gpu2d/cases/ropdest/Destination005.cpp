// tgx2DDestination005: a grey source blitted over a green target with a keyed centre; frame
// 0 opaque (grey everywhere), frame 1 with the destination key (grey only where the target
// holds the key colour, the rest kept by the background ROP).
#include "ropdest.h"

#include <cstdlib>

namespace {

const char s_CaseDescription[] = "Case tgx2DDestination005 : test destination transparency\n";

using Test2D = ZadSourceCase;

gctBOOL Render(ZadTest *test, gctUINT frameNo)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    gco2D egn2D = t->runtime.engine2d;
    gceSTATUS status;
    gctUINT w = t->dstWidth, h = t->dstHeight;
    gcsRECT all = {0, 0, gctINT32(w), gctINT32(h)};
    // The middle half in each direction: for 640 by 480, x 160 to 480 and y 120 to 360.
    gcsRECT centre = {gctINT32(w >> 2), gctINT32(h >> 2), gctINT32(w * 3 >> 2), gctINT32(h * 3 >> 2)};
    gce2D_TRANSPARENCY dst = (frameNo == 1) ? gcv2D_KEYED : gcv2D_OPAQUE;

    gcmONERROR_AS("Render", Zad2DCleanSurface(t->runtime.hal, t->dstSurf, 0xFF00FF00));
    gcmONERROR_AS("Render", gco2D_SetTarget(egn2D, t->dstPhyAddr, t->dstStride, gcvSURF_0_DEGREE, w));
    // The fill colour must stay equal to the key set below. If the two differed, frame 1 would
    // find no matching pixels and the grey would not appear.
    gcmONERROR_AS("Render", gco2D_Clear(egn2D, 1, &centre, 0x80CFDE55, 0xCC, 0xCC, t->dstFormat));
    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &all));
    gcmONERROR_AS("Render", gco2D_SetColorSourceAdvanced(egn2D, t->srcPhyAddr, t->srcStride,
                                                         t->srcFormat, gcvSURF_0_DEGREE,
                                                         t->srcWidth, t->srcHeight, gcvFALSE));
    gcmONERROR_AS("Render", gco2D_SetSource(egn2D, &all));
    // Only the middle argument, the destination's, varies between frames; source and pattern stay
    // opaque.
    gcmONERROR_AS("Render", gco2D_SetTransparencyAdvanced(egn2D, gcv2D_OPAQUE, dst, gcv2D_OPAQUE));
    gcmONERROR_AS("Render", gco2D_SetTargetColorKeyAdvanced(egn2D, 0x80CFDE55));
    // 0xCC copies the source and 0xAA keeps the destination. With everything opaque in frame 0
    // only the first applies; in frame 1 the key chooses between them for each pixel.
    gcmONERROR_AS("Render", gco2D_Blit(egn2D, 1, &all, 0xCC, 0xAA, t->dstFormat));
    // The transparency mode is engine state that outlasts the blit, so it is put back to opaque
    // for whatever draws next.
    gcmONERROR_AS("Render", gco2D_SetTransparencyAdvanced(egn2D, gcv2D_OPAQUE, gcv2D_OPAQUE, gcv2D_OPAQUE));
    gcmONERROR_AS("Render", gco2D_Flush(egn2D));
    gcmONERROR_AS("Render", gcoHAL_Commit(t->runtime.hal, gcvTRUE));
    return gcvTRUE;
OnError:
    return gcvFALSE;
}

// Takes the resources down before the struct that holds their handles, and is also the cleanup for
// a failed creation.
void Destroy(ZadTest *test)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    ZadUnbindTarget(t, "Unlock dstSurf failed:%s\n");
    ZadReleaseSurface(t->srcSurf, t->srcLgcAddr);
    std::free(t);
}

} // namespace

ZAD_CASE_EXPORT ZadTest *ZadCreateTestObject(ZadRuntime *runtime)
{
    gceSTATUS status;
    auto *t = static_cast<Test2D *>(std::calloc(1, sizeof(Test2D)));
    if (!t)
        return nullptr;
    // Checked before anything is bound, so only the struct has to be freed. Besides the message,
    // the case reports a not-supported status.
    if (!runtime->pe20) {
        ZadOutput(ZadOutputType_Result, "the hardware does not supported destination transparency.\n");
        ZadCaseError("Init", __LINE__, gcvSTATUS_NOT_SUPPORTED);
        std::free(t);
        return nullptr;
    }
    t->runtime = *runtime;
    gcmONERROR_AS("Init", ZadBindTarget(t));
    // Opaque mid grey, distinct from both the green of the clear and the key colour.
    gcmONERROR_AS("Init", ZadCreateCaseSource(t, true, 0xFF555555));

    // Frame 0 is the opaque reference and frame 1 the keyed blit.
    t->base.frameCount = 2;
    t->base.render = Render;
    t->base.destroy = Destroy;
    t->base.description = s_CaseDescription;
    return &t->base;

OnError:
    Destroy(&t->base);
    return nullptr;
}
