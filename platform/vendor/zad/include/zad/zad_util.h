// libzadUtil: the test utility library of the 2D suite (output channels, names, bitmap and
// raw-image files, surfaces with explicit tiling, drawing helpers). It sits on libZAD.
//
// Bitmaps read: 1, 4 and 8 bpp with a palette (as INDEX8 surfaces), 16 bpp BI_RGB (as
// X1R5G5B5), 16 and 32 bpp BI_BITFIELDS (as the format whose channels sit under the masks,
// alpha mask included; other masks convert to A8R8G8B8), 24 bpp (as X8R8G8B8) and 32 bpp
// BI_RGB (as X8R8G8B8); bottom-up and top-down. ZadSaveSurface2DIB writes 24 bpp bottom-up
// BI_RGB, the form every viewer shows as it is (alpha is not kept).
//
// Raw images (".vimg"), all fields little-endian: the 72-byte ZadVimgHeader below, then the
// bytes of each plane (planeSize[i] of them, rows of stride[i] bytes, in the surface's own
// memory layout, tiled when tiling says so), then tileStatusSize bytes of tile status.
#pragma once

#include <zad/zad.h>

#include <cstdarg>

extern "C" {

typedef enum _ZadOutputType : gctUINT32 {
    ZadOutputType_Error = 1,
    ZadOutputType_Result = 2,
    ZadOutputType_Log = 4,
    ZadOutputType_Console = 8,
} ZadOutputType;

// The memory behind a T2D_SURF plane set or tile-status buffer.
typedef struct _ZadMemNode {
    gctUINT32 node;
    gcePOOL pool;
    gctUINT32 size;
    gctUINT32 address;
    gctPOINTER memory;
} ZadMemNode;

typedef struct _T2D_SURF {
    gceSURF_FORMAT format;
    gceTILING tiling;
    gceSURF_ROTATION rotation;
    gctUINT32 width, height;
    gctUINT32 aWidth, aHeight;
    gctUINT32 validAddressNum;
    gctUINT32 address[3];
    gctPOINTER logical[3];
    gctUINT32 stride[3];
    gctUINT32 validStrideNum;
    ZadMemNode vNode;
    ZadMemNode tileStatusNode;
    gce2D_TILE_STATUS_CONFIG tileStatusConfig;
    gceSURF_FORMAT tileStatusFormat;
    gctUINT32 tileStatusClear;
    gctUINT32 tileStatusAddress;
    gctPOINTER tileStatuslogical;
    gce2D_SUPER_TILE_VERSION superTileVersion;
} T2D_SURF, *T2D_SURF_PTR;

typedef struct _ZadVimgHeader {
    char magic[4];            // "VIMG"
    gctUINT32 version;        // 1
    gctUINT32 format;         // gceSURF_FORMAT
    gctUINT32 tiling;         // gceTILING
    gctUINT32 width, height;  // pixels
    gctUINT32 planes;         // 1 to 3
    gctUINT32 stride[3];      // bytes per row of each plane
    gctUINT32 planeSize[3];   // bytes of each plane in the file
    gctUINT32 tileStatusConfig;
    gctUINT32 tileStatusSize;
    gctUINT32 tileStatusClear;
    gctUINT32 tileStatusFormat;
    gctUINT32 superTileVersion;
} ZadVimgHeader;
static_assert(sizeof(ZadVimgHeader) == 72);

// The bitmap information record of ZadLoadDIBitmap: the file's info header and its palette.
typedef struct _ZadBitmapInfoHeader {
    gctUINT32 biSize;
    gctINT32 biWidth;
    gctINT32 biHeight;   // positive: rows stored bottom-up
    gctUINT16 biPlanes;
    gctUINT16 biBitCount;
    gctUINT32 biCompression;
    gctUINT32 biSizeImage;
    gctINT32 biXPelsPerMeter;
    gctINT32 biYPelsPerMeter;
    gctUINT32 biClrUsed;
    gctUINT32 biClrImportant;
} ZadBitmapInfoHeader;

typedef struct _ZadBitmapInfo {
    ZadBitmapInfoHeader bmiHeader;
    gctUINT32 bmiColors[256]; // palette as A8R8G8B8 words
} ZadBitmapInfo;

// --- output channels ---------------------------------------------------------------------

// Opens (truncates) the file of the Error, Result or Log channel.
gceSTATUS ZadInitializeOutput(ZadOutputType Channel, gctCONST_STRING Path);
void ZadOutput(gctUINT32 Channels, gctCONST_STRING Format, ...)
    __attribute__((format(printf, 2, 3)));
// Closes whatever is open; harmless when nothing was opened.
void ZadFinalizeOutput(void);

// --- names -------------------------------------------------------------------------------

// Accepts the enum name ("gcvSURF_A8R8G8B8") or the name without its prefix ("A8R8G8B8");
// 0 (gcvSURF_UNKNOWN) for an unknown name.
gceSURF_FORMAT ZadQueryFormat(gctCONST_STRING Name);
// The enum name, or "gcvSURF_UNKNOWN".
gctCONST_STRING ZadQueryFormatStr(gceSURF_FORMAT Format);
gctCONST_STRING ZadStatusString(gceSTATUS Status);
gctBOOL ZadIsYUVFormat(gceSURF_FORMAT Format);
// Strides of planes 1 and 2 (0 where the format has no such plane).
gceSTATUS ZadQueryUVStride(gceSURF_FORMAT Format, gctUINT32 YStride, gctUINT32 *UStride,
                           gctUINT32 *VStride);
// *Position = first occurrence of Pattern in Text, NULL when absent.
gceSTATUS ZadStrSearch(gctCONST_STRING Text, gctCONST_STRING Pattern, gctCONST_STRING *Position);

// --- files and surfaces ------------------------------------------------------------------

gcoSURF ZadLoadDIB2Surface(gcoHAL Hal, gctCONST_STRING Path);
gceSTATUS ZadLoadVimgToSurface(gctCONST_STRING Path, gcoSURF *Surface);
gceSTATUS ZadLoadYUV2Surface2(gcoOS Os, gcoHAL Hal, gctCONST_STRING Path, gcoSURF *Surface);
// Pixel data as stored in the file (rows padded to 4 bytes); both results are freed with free().
gctPOINTER ZadLoadDIBitmap(gctCONST_STRING Path, ZadBitmapInfo **Info);
gctBOOL ZadSaveSurface2DIB(gcoSURF Surface, gctCONST_STRING Path);
// Writes pixels of an RGB, A8 or INDEX8 format in their own layout (BI_BITFIELDS with the
// alpha mask for 16/32 bpp, a palette for INDEX8), so ZadLoadDIB2Surface gives the format back.
gctBOOL ZadWriteDIB(gctCONST_STRING Path, gceSURF_FORMAT Format, gctUINT32 Width,
                    gctUINT32 Height, gctCONST_POINTER Pixels, gctUINT32 Stride,
                    const gctUINT32 *Palette);
gceSTATUS ZadSaveSurfaceToVimg(gcoSURF Surface, gctCONST_STRING Path);

// --- T2D_SURF surfaces -------------------------------------------------------------------

gceSTATUS ZadCreateTSurf(gcoHAL Hal, gceSURF_FORMAT Format, gceTILING Tiling,
                         gce2D_TILE_STATUS_CONFIG TileStatusConfig, gctUINT32 Width,
                         gctUINT32 Height, T2D_SURF_PTR *Surface);
gceSTATUS ZadDeleteTSurf(gcoHAL Hal, T2D_SURF_PTR Surface);
gceSTATUS ZadLoadVimgToTSurf(gctCONST_STRING Path, T2D_SURF_PTR *Surface);
// A ".bmp" path loads a bitmap (linear), anything else a raw image.
gceSTATUS ZadLoadFileToTSurf(gctCONST_STRING Path, T2D_SURF_PTR *Surface);
gceSTATUS ZadSaveTSurfToDIB(T2D_SURF_PTR Surface, gctCONST_STRING Path);
gceSTATUS ZadSaveTSurfToVimg(T2D_SURF_PTR Surface, gctCONST_STRING Path);

// --- drawing -----------------------------------------------------------------------------

gceSTATUS Zad2DCleanSurface(gcoHAL Hal, gcoSURF Surface, gctUINT32 Color);
gceSTATUS ZadColorConvertFromARGB8(gceSURF_FORMAT Format, gctUINT32 Count,
                                   const gctUINT32 *Colors, gctUINT32 *Values);
// Repacks a continuous one-bit-a-pixel stream (most significant bit first in each byte) with
// each row padded to 8, 16 or 32 bits; *Out is freed with free().
gceSTATUS ZadPackStream(gctPOINTER Data, gctUINT32 Width, gctUINT32 Height,
                        gceSURF_MONOPACK Pack, gctPOINTER *Out);

} // extern "C"
