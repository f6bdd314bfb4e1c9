// tgx2DColorKey: through the surface interface, a blue fill with a single-colour brush, then
// a monochrome "A" brush (red on white) over it: opaque on even frames, on odd frames masked
// by the complement of the glyph so the blue shows through the letters.
#include "ropdest.h"

#include <cstdlib>

namespace {

const char s_CaseDescription[] = "Case ColorKey: test Surface API with MonochromeBrush.\n";

constexpr gctUINT64 kGlyph = 0x63637F3636361C1CULL;

using Test2D = ZadTargetCase;

gctBOOL Render(ZadTest *test, gctUINT frameNo)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    gco2D egn2D = t->runtime.engine2d;
    gceSTATUS status;
    gcoBRUSH brush = nullptr;
    gctUINT64 mask = (frameNo & 1) ? ~kGlyph : ~0ULL;

    gcmONERROR_AS("Render", gco2D_ConstructSingleColorBrush(egn2D, gcvTRUE, 0xFF0000FF, ~0ULL, &brush));
    gcmONERROR_AS("Render", gcoSURF_SetClipping(t->dstSurf));
    gcmONERROR_AS("Render", gcoSURF_Blit(nullptr, t->dstSurf, 1, nullptr, nullptr, brush, 0xF0, 0x00,
                                         gcvSURF_OPAQUE, 0, nullptr, gcvSURF_PACKED8));
    status = gcoBRUSH_Destroy(brush);
    brush = nullptr;
    if (gcmIS_ERROR(status)) {
        ZadCaseError("Render", __LINE__, status);
        goto OnError;
    }
    gcmONERROR_AS("Render", gco2D_ConstructMonochromeBrush(egn2D, 0, 0, gcvFALSE, 0xFFFF0000,
                                                           0xFFFFFFFF, kGlyph, mask, &brush));
    gcmONERROR_AS("Render", gcoSURF_Blit(nullptr, t->dstSurf, 1, nullptr, nullptr, brush, 0xF0, 0xAA,
                                         gcvSURF_OPAQUE, 0, nullptr, gcvSURF_PACKED8));
    gcmONERROR_AS("Render", gco2D_Flush(egn2D));
    gcmONERROR_AS("Render", gcoHAL_Commit(t->runtime.hal, gcvTRUE));
    status = gcoBRUSH_Destroy(brush);
    brush = nullptr;
    if (gcmIS_ERROR(status)) {
        ZadCaseError("Render", __LINE__, status);
        goto OnError;
    }
    return gcvTRUE;
OnError:
    // The frame's brush never outlives a failed frame.
    if (brush)
        gcoBRUSH_Destroy(brush);
    return gcvFALSE;
}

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
    if (gcoHAL_IsFeatureAvailable(runtime->hal, gcvFEATURE_2D_NO_COLORBRUSH_INDEX8) == gcvTRUE) {
        ZadOutput(ZadOutputType_Result, "ColorBrush or index8 is not supported.\n");
        std::free(t);
        return nullptr;
    }
    t->runtime = *runtime;
    gcmONERROR_AS("Init", ZadBindTarget(t));

    t->base.frameCount = 2;
    t->base.render = Render;
    t->base.destroy = Destroy;
    t->base.description = s_CaseDescription;
    return &t->base;

OnError:
    Destroy(&t->base);
    return nullptr;
}
