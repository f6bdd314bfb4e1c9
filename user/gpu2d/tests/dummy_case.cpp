// A case for the runner's own tests, steered by its case arguments:
//   frames=N  frame count (default 2)      fail=F   frame F fails on a library call
//   null      create returns no object     initfail create fails after locking the target
//   gate=N    refuse without feature N     src=P    reload source P every frame
//   names     report saveFullName on the Result channel each frame
#include <gpu2d/zad_case.h>

#include <cstdlib>
#include <cstring>

namespace {

const char s_CaseDescription[] = "Case tgx2DDummy001 : runner self-test.\n";

struct Test2D {
    ZadTest base;
    ZadRuntime runtime;
    gcoSURF dstSurf;
    gceSURF_FORMAT dstFormat;
    gctUINT dstWidth, dstHeight;
    gctINT dstStride;
    gctUINT32 dstPhyAddr;
    gctPOINTER dstLgcAddr;
    gcoSURF srcSurf;
    gceSURF_FORMAT srcFormat;
    gctUINT srcWidth, srcHeight;
    gctINT srcStride[3];
    gctUINT32 srcPhyAddr[3];
    gctPOINTER srcLgcAddr[3];
    gctUINT32 srcAddressNum, srcStrideNum;
    ZadRuntime *live; // the runner's record, for saveFullName
    int failFrame;
    const char *source;
    bool names;
};

gctBOOL Render(ZadTest *test, gctUINT frameNo)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    gceSTATUS status;
    gcsRECT clip = {0, 0, gctINT32(t->dstWidth), gctINT32(t->dstHeight)};
    gctINT32 f = gctINT32(frameNo);
    gcsRECT box = {20 + 40 * f, 20, 60 + 40 * f, 60};

    if (t->names)
        ZadOutput(ZadOutputType_Result, "saveFullName=%s\n",
                  t->live->saveFullName ? t->live->saveFullName : "(null)");
    if (t->source) {
        gcmONERROR_AS("Render", ReloadSourceSurface(t, t->source));
        ZadOutput(ZadOutputType_Result, "planes=%u\n", unsigned(t->srcAddressNum));
    }
    gcmONERROR_AS("Render", gco2D_SetTarget(t->runtime.engine2d, t->dstPhyAddr, t->dstStride,
                                            gcvSURF_0_DEGREE, t->dstWidth));
    gcmONERROR_AS("Render", gco2D_SetClipping(t->runtime.engine2d, &clip));
    if (int(frameNo) == t->failFrame)
        gcmONERROR_AS("Render", gcoSURF_Lock(nullptr, nullptr, nullptr));
    // One white box per frame, stepping right, so each bitmap tells its frame.
    gcmONERROR_AS("Render", gco2D_Clear(t->runtime.engine2d, 1, &box, 0xFFFFFFFF, 0xCC, 0xCC,
                                        t->dstFormat));
    gcmONERROR_AS("Render", gco2D_Flush(t->runtime.engine2d));
    gcmONERROR_AS("Render", gcoHAL_Commit(t->runtime.hal, gcvTRUE));
    return gcvTRUE;
OnError:
    return gcvFALSE;
}

void Destroy(ZadTest *test)
{
    Test2D *t = reinterpret_cast<Test2D *>(test);
    ZadUnbindTarget(t);
    ZadReleaseSurface(t->srcSurf, t->srcLgcAddr[0]);
    std::free(t);
}

const char *Option(const ZadRuntime *rt, const char *key)
{
    size_t n = std::strlen(key);
    for (int i = 0; i < rt->argc; ++i)
        if (!std::strncmp(rt->argv[i], key, n))
            return rt->argv[i] + n;
    return nullptr;
}

} // namespace

ZAD_CASE_EXPORT ZadTest *ZadCreateTestObject(ZadRuntime *runtime)
{
    gceSTATUS status;
    auto *t = static_cast<Test2D *>(std::calloc(1, sizeof(Test2D)));
    if (!t)
        return nullptr;
    if (const char *g = Option(runtime, "gate=")) {
        gceFEATURE feature = gceFEATURE(std::atoi(g));
        if (gcoHAL_IsFeatureAvailable(runtime->hal, feature) != gcvTRUE) {
            ZadOutput(ZadOutputType_Result, "Dummy feature %d is not supported.\n", int(feature));
            std::free(t);
            return nullptr;
        }
    }
    if (Option(runtime, "null")) {
        std::free(t);
        return nullptr;
    }
    t->runtime = *runtime;
    t->live = runtime;
    t->failFrame = -1;
    if (const char *f = Option(runtime, "fail="))
        t->failFrame = std::atoi(f);
    t->source = Option(runtime, "src=");
    t->names = Option(runtime, "names") != nullptr;
    gcmONERROR_AS("Init", ZadBindTarget(t));
    if (Option(runtime, "initfail"))
        gcmONERROR_AS("Init", gcoSURF_GetSize(nullptr, nullptr, nullptr, nullptr));

    t->base.frameCount = 2;
    if (const char *n = Option(runtime, "frames="))
        t->base.frameCount = gctUINT(std::atoi(n));
    t->base.render = Render;
    t->base.destroy = Destroy;
    t->base.description = s_CaseDescription;
    return &t->base;

OnError:
    // Release what exists (the target lock included), not only the record.
    Destroy(&t->base);
    return nullptr;
}
