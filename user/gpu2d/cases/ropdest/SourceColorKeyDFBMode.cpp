// tgx2DSourceColorKeyDFBMode: a source colour key in DFB mode together with blending and
// pre-multiplication: the source (four nested rectangles drawn into it first) is blended
// over a red target, except its ring that matches the key (red, green and blue), which
// leaves the target as it was.
#include "ropdest.h"

#include <cstdlib>

namespace {

const char s_CaseDescription[] =
    "Case tgx2DSourceColorKeyDFBMode : check source color key if works well with other pipes enabled\n";

// Listed from the outermost rectangle inwards: magenta, blue, green, red, each with alpha 0x80.
// The blue entry is the one meant to match the key. Its alpha differs from the key's 0xFF, so the
// match rests on the colour channels alone.
const gctUINT32 kColors[4] = {0x80FF00FF, 0x800000FF, 0x8000FF00, 0x80FF0000};

using Test2D = ZadSourceCase;

gctBOOL Render(ZadTest *test, gctUINT)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    gco2D egn2D = t->runtime.engine2d;
    gceSTATUS status;
    gctUINT w = t->dstWidth, h = t->dstHeight, sw = t->srcWidth, sh = t->srcHeight;
    gcsRECT all = {0, 0, gctINT32(w), gctINT32(h)};
    gcsRECT srcAll = {0, 0, gctINT32(sw), gctINT32(sh)};

    // The source is drawn first, as a target.
    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &srcAll));
    gcmONERROR_AS("Render", gco2D_SetTarget(egn2D, t->srcPhyAddr, t->srcStride, gcvSURF_0_DEGREE, sw));
    // Each rectangle is inset by i eighths on every side and covers the middle of the one before,
    // so the order of drawing leaves rings. With a width of 640 the spans are 0 to 640, 80 to 560,
    // 160 to 480 and 240 to 400.
    for (gctUINT i = 0; i < 4; ++i) {
        gcsRECT r = {gctINT32(i * sw >> 3), gctINT32(i * sh >> 3), gctINT32((8 - i) * sw >> 3),
                     gctINT32((8 - i) * sh >> 3)};
        gcmONERROR_AS("Render", gco2D_Clear(egn2D, 1, &r, kColors[i], 0xCC, 0xCC, t->srcFormat));
    }

    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &all));
    // From here the engine draws to the real target; the surface painted above becomes the source
    // of the blit.
    gcmONERROR_AS("Render", gco2D_SetTarget(egn2D, t->dstPhyAddr, t->dstStride, gcvSURF_0_DEGREE, w));
    gcmONERROR_AS("Render", gco2D_Clear(egn2D, 1, &all, 0xC0FF0000, 0xCC, 0xCC, t->dstFormat));
    gcmONERROR_AS("Render", gco2D_SetClipping(egn2D, &all));
    gcmONERROR_AS("Render", gco2D_SetColorSourceAdvanced(egn2D, t->srcPhyAddr, t->srcStride,
                                                         t->srcFormat, gcvSURF_0_DEGREE, sw, sh,
                                                         gcvFALSE));
    // Multiplying colours by alpha beforehand goes with the blend factors below: a source factor
    // of one expects colours already scaled by their alpha.
    gcmONERROR_AS("Render", gco2D_SetPixelMultiplyModeAdvanced(
                                egn2D, gcv2D_COLOR_MULTIPLY_ENABLE, gcv2D_COLOR_MULTIPLY_ENABLE,
                                gcv2D_GLOBAL_COLOR_MULTIPLY_ALPHA, gcv2D_COLOR_MULTIPLY_DISABLE));
    gcmONERROR_AS("Render", gco2D_SetSourceGlobalColorAdvanced(egn2D, 0xF0CDFFA0));
    // The source is added in full and the target is weighted by one minus the source alpha.
    // Leaving the global colour aside, alpha 0x80 is about one half, so about half of the red
    // target remains under a blended pixel.
    gcmONERROR_AS("Render", gco2D_EnableAlphaBlendAdvanced(
                                egn2D, gcvSURF_PIXEL_ALPHA_STRAIGHT, gcvSURF_PIXEL_ALPHA_STRAIGHT,
                                gcvSURF_GLOBAL_ALPHA_OFF, gcvSURF_GLOBAL_ALPHA_OFF,
                                gcvSURF_BLEND_ONE, gcvSURF_BLEND_INVERSED));
    gcmONERROR_AS("Render", gco2D_SetSource(egn2D, &all));
    // The last argument switches the DFB key mode on; the matching call after the blit passes
    // gcvFALSE to switch it off.
    gcmONERROR_AS("Render", gco2D_SetTransparencyAdvancedEx(egn2D, gcv2D_KEYED, gcv2D_OPAQUE,
                                                            gcv2D_OPAQUE, gcvTRUE));
    gcmONERROR_AS("Render", gco2D_SetSourceColorKeyAdvanced(egn2D, 0xFF0000FF));
    gcmONERROR_AS("Render", gco2D_SetTarget(egn2D, t->dstPhyAddr, t->dstStride, gcvSURF_0_DEGREE, w));
    // Both ROPs copy the source, so it is not a background ROP that preserves the target under the
    // keyed ring, as 0xAA would. The DFB mode has to drop those pixels itself.
    gcmONERROR_AS("Render", gco2D_Blit(egn2D, 1, &all, 0xCC, 0xCC, t->dstFormat));
    // Keying, multiplication and blending are engine state, not part of the blit. They are undone
    // one by one so that later drawing does not inherit them.
    gcmONERROR_AS("Render", gco2D_SetTransparencyAdvancedEx(egn2D, gcv2D_OPAQUE, gcv2D_OPAQUE,
                                                            gcv2D_OPAQUE, gcvFALSE));
    gcmONERROR_AS("Render", gco2D_SetPixelMultiplyModeAdvanced(
                                egn2D, gcv2D_COLOR_MULTIPLY_DISABLE, gcv2D_COLOR_MULTIPLY_DISABLE,
                                gcv2D_GLOBAL_COLOR_MULTIPLY_DISABLE, gcv2D_COLOR_MULTIPLY_DISABLE));
    gcmONERROR_AS("Render", gco2D_DisableAlphaBlend(egn2D));
    gcmONERROR_AS("Render", gco2D_Flush(egn2D));
    gcmONERROR_AS("Render", gcoHAL_Commit(t->runtime.hal, gcvTRUE));
    return gcvTRUE;
OnError:
    return gcvFALSE;
}

// Runs after a failed creation as well, when the source surface may not exist yet. The struct is
// freed last because the calls before it read its handles.
void Destroy(ZadTest *test)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    ZadUnbindTarget(t);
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
    // Without full DFB support the case is declined before any surface is made, so freeing the
    // struct is all the cleanup needed.
    if (!runtime->fullDFB) {
        ZadOutput(ZadOutputType_Result | ZadOutputType_Console,
                  "the hardware does not supported DFB source color key mode.\n");
        std::free(t);
        return nullptr;
    }
    t->runtime = *runtime;
    gcmONERROR_AS("Init", ZadBindTarget(t));
    // No fill colour is asked for, since Render paints the whole source itself before reading it.
    gcmONERROR_AS("Init", ZadCreateCaseSource(t, false, 0));

    t->base.frameCount = 1;
    t->base.render = Render;
    t->base.destroy = Destroy;
    t->base.description = s_CaseDescription;
    return &t->base;

OnError:
    // The zeroed allocation lets Destroy work from whichever step failed, as handles not yet
    // created are still null.
    Destroy(&t->base);
    return nullptr;
}
