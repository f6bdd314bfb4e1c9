// The contract between the runner tgxRunTest2 and a case plug-in, and the skeleton every case
// shares: the runtime and test-object records, the error line, the target binding, the
// common source loader and the release steps.
//
// A case is a shared library named libtgx2D<Family><Number>.so exporting ZadCreateTestObject.
// It is linked without libZAD and libzadUtil: its calls bind to the copies the runner loaded.
#pragma once

#include <zad/zad.h>
#include <zad/zad_util.h>

extern "C" {

typedef struct _ZadRuntime {
    gcoOS os;
    gcoHAL hal;
    gco2D engine2d;
    gceCHIPMODEL ChipModel;
    gctUINT32 ChipRevision;
    gctUINT32 PatchRevision;
    gctUINT32 ChipFeatures;
    gctUINT32 ChipMinorFeaturesNumber;
    gctUINT32 ChipMinorFeatures[10];
    gcoSURF target;
    gctUINT width;
    gctUINT height;
    gceSURF_FORMAT format;
    gcePOOL pool;
    gctINT argc;
    gctSTRING *argv;
    gctBOOL pe20;
    gctBOOL fullDFB;
    gctBOOL saveTarget;
    gctBOOL cleanTarget;
    gctSTRING saveFullName;
} ZadRuntime;

typedef struct _ZadTest ZadTest;
typedef gctBOOL (*PZadRender)(ZadTest *test, gctUINT frameNo);
typedef void (*PZadDestroy)(ZadTest *test);

struct _ZadTest {
    PZadRender render;
    PZadDestroy destroy;
    gctUINT frameCount;
    gctCONST_STRING description;
};

typedef ZadTest *(*PZadCreateTestObject)(ZadRuntime *runtime);

} // extern "C"

// Every field is one 32-bit word on the board.
static_assert(sizeof(void *) != 4 || sizeof(ZadRuntime) == 30 * 4);
static_assert(sizeof(void *) != 4 || sizeof(ZadTest) == 4 * 4);

// Exported by every case under its plain name.
#define ZAD_CASE_EXPORT extern "C" __attribute__((visibility("default")))

// The error line of a failing library call: "<function>(<line>) failed:<status name>".
inline void ZadCaseError(const char *function, int line, gceSTATUS status)
{
    ZadOutput(ZadOutputType_Error | ZadOutputType_Console, "%s(%d) failed:%s\n", function, line,
              gcoOS_DebugStatus2Name(status));
}

// The status chain: the first negative status writes the error line and leaves for OnError.
// Needs `gceSTATUS status` in scope and an `OnError:` label.
#define gcmONERROR_AS(function, expr)                                                        \
    do {                                                                                     \
        status = (expr);                                                                     \
        if (gcmIS_ERROR(status)) {                                                           \
            ZadCaseError(function, __LINE__, status);                                        \
            goto OnError;                                                                    \
        }                                                                                    \
    } while (0)

// A release step's failure message: on the Error and Console channels, and the release goes on.
inline void ZadReleaseReport(const char *message, gceSTATUS status)
{
    if (gcmIS_ERROR(status))
        ZadOutput(ZadOutputType_Error | ZadOutputType_Console, message, ZadStatusString(status));
}

// Unlock (if locked) and destroy a surface the case made; clears both handles.
inline void ZadReleaseSurface(gcoSURF &surf, gctPOINTER &logical,
                              const char *unlockMessage = "Unlock srcSurf failed:%s\n",
                              const char *destroyMessage = "Destroy Surf failed:%s\n")
{
    if (!surf)
        return;
    if (logical) {
        ZadReleaseReport(unlockMessage, gcoSURF_Unlock(surf, logical));
        logical = nullptr;
    }
    ZadReleaseReport(destroyMessage, gcoSURF_Destroy(surf));
    surf = nullptr;
}

inline void ZadReleaseTSurf(gcoHAL hal, T2D_SURF_PTR &surf, const char *message)
{
    if (!surf)
        return;
    ZadReleaseReport(message, ZadDeleteTSurf(hal, surf));
    surf = nullptr;
}

// The target binding of a case record T (fields runtime, dstSurf, dstFormat, dstWidth,
// dstHeight, dstStride, dstPhyAddr, dstLgcAddr): the runtime's target, its aligned size and
// its lock.
template <class T> gceSTATUS ZadBindTarget(T *t)
{
    t->dstSurf = t->runtime.target;
    t->dstFormat = t->runtime.format;
    t->dstWidth = t->dstHeight = 0;
    t->dstStride = 0;
    t->dstPhyAddr = 0;
    t->dstLgcAddr = nullptr;
    gceSTATUS status = gcoSURF_GetAlignedSize(t->dstSurf, &t->dstWidth, &t->dstHeight, &t->dstStride);
    if (gcmIS_ERROR(status))
        return status;
    return gcoSURF_Lock(t->dstSurf, &t->dstPhyAddr, &t->dstLgcAddr);
}

// Unlocks the target if the case holds it locked.
template <class T> void ZadUnbindTarget(T *t, const char *message = "Unlock desSurf failed:%s\n")
{
    if (t->dstSurf && t->dstLgcAddr) {
        ZadReleaseReport(message, gcoSURF_Unlock(t->dstSurf, t->dstLgcAddr));
        t->dstLgcAddr = nullptr;
    }
}

// The common per-frame source loader, planar form: T has srcSurf, srcFormat, srcWidth,
// srcHeight, srcStride[3], srcPhyAddr[3], srcLgcAddr[3], srcAddressNum, srcStrideNum and
// runtime. The previous source is released first, so one source exists at a time.
template <class T> gceSTATUS ReloadSourceSurface(T *t, const char *path)
{
    gceSTATUS status;
    if (t->srcSurf) {
        if (t->srcLgcAddr[0]) {
            status = gcoSURF_Unlock(t->srcSurf, t->srcLgcAddr[0]);
            if (gcmIS_ERROR(status))
                return status;
            t->srcLgcAddr[0] = nullptr;
        }
        // The handle is dead after a destroy even when it reports a failure: never keep it.
        status = gcoSURF_Destroy(t->srcSurf);
        t->srcSurf = nullptr;
        if (gcmIS_ERROR(status))
            return status;
    }
    gctCONST_STRING position = nullptr;
    ZadStrSearch(path, ".bmp", &position);
    if (position) {
        t->srcSurf = ZadLoadDIB2Surface(t->runtime.hal, path);
        if (!t->srcSurf)
            return gcvSTATUS_NOT_FOUND;
    } else {
        status = ZadLoadVimgToSurface(path, &t->srcSurf);
        if (gcmIS_ERROR(status))
            return status;
    }
    gctINT stride = 0;
    if (gcmIS_ERROR(status = gcoSURF_GetAlignedSize(t->srcSurf, nullptr, nullptr, &stride)) ||
        gcmIS_ERROR(status = gcoSURF_GetSize(t->srcSurf, &t->srcWidth, &t->srcHeight, nullptr)) ||
        gcmIS_ERROR(status = gcoSURF_GetFormat(t->srcSurf, nullptr, &t->srcFormat)))
        return status;
    t->srcStride[0] = stride;
    gctUINT32 address[3] = {0, 0, 0};
    gctPOINTER memory[3] = {nullptr, nullptr, nullptr};
    status = gcoSURF_Lock(t->srcSurf, address, memory);
    if (gcmIS_ERROR(status))
        return status;
    t->srcPhyAddr[0] = address[0];
    t->srcLgcAddr[0] = memory[0];
    t->srcAddressNum = t->srcStrideNum = 1;
    if (ZadIsYUVFormat(t->srcFormat)) {
        gctUINT32 u = 0, v = 0;
        status = ZadQueryUVStride(t->srcFormat, gctUINT32(stride), &u, &v);
        if (gcmIS_ERROR(status))
            return status;
        t->srcStride[1] = u;
        t->srcStride[2] = v;
        t->srcPhyAddr[1] = address[1];
        t->srcPhyAddr[2] = address[2];
        t->srcLgcAddr[1] = memory[1];
        t->srcLgcAddr[2] = memory[2];
        switch (t->srcFormat) {
        case gcvSURF_YUY2:
        case gcvSURF_UYVY: t->srcAddressNum = 1; break;
        case gcvSURF_YV12:
        case gcvSURF_I420: t->srcAddressNum = 3; break;
        case gcvSURF_NV12:
        case gcvSURF_NV21:
        case gcvSURF_NV16:
        case gcvSURF_NV61: t->srcAddressNum = 2; break;
        default: return gcvSTATUS_NOT_SUPPORTED;
        }
        t->srcStrideNum = t->srcAddressNum;
    }
    return gcvSTATUS_OK;
}
