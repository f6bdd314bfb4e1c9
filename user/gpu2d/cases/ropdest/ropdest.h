// What the raster-operation, destination and colour-key cases share: their source surface
// (A8R8G8B8, the runtime's requested size) and the target bitmap copy of Destination002-004.
#pragma once

#include <gpu2d/zad_case.h>

// The record of a case that draws on the runtime's target only (ZadBindTarget fills it).
struct ZadTargetCase {
    ZadTest base;
    ZadRuntime runtime;
    gcoSURF dstSurf;
    gceSURF_FORMAT dstFormat;
    gctUINT dstWidth, dstHeight;
    gctINT dstStride;
    gctUINT32 dstPhyAddr;
    gctPOINTER dstLgcAddr;
};

// The record of a case with a source surface of its own as well (ZadCreateCaseSource).
struct ZadSourceCase {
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
    gctINT srcStride;
    gctUINT32 srcPhyAddr;
    gctPOINTER srcLgcAddr;
};

// Creates, sizes and locks the case's source; fills it when asked. T has runtime, srcSurf,
// srcFormat, srcWidth, srcHeight, srcStride, srcPhyAddr, srcLgcAddr.
template <class T> gceSTATUS ZadCreateCaseSource(T *t, bool clean, gctUINT32 color)
{
    gceSTATUS status;
    t->srcFormat = gcvSURF_A8R8G8B8;
    status = gcoSURF_Construct(t->runtime.hal, t->runtime.width, t->runtime.height, 1,
                               gcvSURF_BITMAP, t->srcFormat, gcvPOOL_DEFAULT, &t->srcSurf);
    if (gcmIS_ERROR(status))
        return status;
    status = gcoSURF_GetAlignedSize(t->srcSurf, &t->srcWidth, &t->srcHeight, &t->srcStride);
    if (gcmIS_ERROR(status))
        return status;
    status = gcoSURF_Lock(t->srcSurf, &t->srcPhyAddr, &t->srcLgcAddr);
    if (gcmIS_ERROR(status))
        return status;
    if (clean)
        status = Zad2DCleanSurface(t->runtime.hal, t->srcSurf, color);
    return status;
}

// Loads a resource bitmap and copies all of it onto the whole target through the surface
// interface. The loaded surface is always destroyed, also when the copy fails.
inline gceSTATUS ZadCopyBitmapToTarget(gcoSURF target, gcoHAL hal, const char *path)
{
    gcoSURF bitmap = ZadLoadDIB2Surface(hal, path);
    if (!bitmap) {
        ZadOutput(ZadOutputType_Error, "can not load %s\n", path);
        return gcvSTATUS_NOT_FOUND;
    }
    gceSTATUS status = gcoSURF_SetClipping(target);
    if (gcmIS_SUCCESS(status))
        status = gcoSURF_Blit(bitmap, target, 1, nullptr, nullptr, nullptr, 0xCC, 0xCC,
                              gcvSURF_OPAQUE, 0, nullptr, gcvSURF_UNPACKED);
    // A failed destroy is only reported: the frame goes on.
    ZadReleaseReport("Destroy Surf failed:%s\n", gcoSURF_Destroy(bitmap));
    return status;
}
