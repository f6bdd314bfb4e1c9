// libZAD: the 2D/HAL library the 2D test suite runs on.
//
// This build is a CPU engine: every object lives in the process, video memory is a 32-bit GPU
// address arena, and every operation runs to completion before it returns, so Flush and Commit
// only report success. Values the suite numbers are kept; the others are this library's own.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef int gctBOOL;
typedef int gctINT;
typedef unsigned int gctUINT;
typedef int8_t gctINT8;
typedef uint8_t gctUINT8;
typedef int16_t gctINT16;
typedef uint16_t gctUINT16;
typedef int32_t gctINT32;
typedef uint32_t gctUINT32;
typedef int64_t gctINT64;
typedef uint64_t gctUINT64;
typedef size_t gctSIZE_T;
typedef void *gctPOINTER;
typedef const void *gctCONST_POINTER;
typedef char *gctSTRING;
typedef const char *gctCONST_STRING;
typedef gctUINT32 gctPHYS_ADDR_T;
typedef const gctUINT32 *gctUINT32_PTR_CONST;

#define gcvTRUE 1
#define gcvFALSE 0
#define gcvNULL nullptr

typedef struct _gcoOS *gcoOS;
typedef struct _gcoHAL *gcoHAL;
typedef struct _gco2D *gco2D;
typedef struct _gcoSURF *gcoSURF;
typedef struct _gcoBRUSH *gcoBRUSH;

typedef enum _gceSTATUS : gctINT32 {
    gcvSTATUS_OK = 0,
    gcvSTATUS_TRUE = 1,
    gcvSTATUS_NO_MORE_DATA = 2,
    gcvSTATUS_CACHED = 3,
    gcvSTATUS_MIPMAP_TOO_LARGE = 4,
    gcvSTATUS_NAME_NOT_FOUND = 5,
    gcvSTATUS_NOT_OUR_INTERRUPT = 6,
    gcvSTATUS_MISMATCH = 7,
    gcvSTATUS_SKIP = 12,

    gcvSTATUS_INVALID_ARGUMENT = -1,
    gcvSTATUS_INVALID_OBJECT = -2,
    gcvSTATUS_OUT_OF_MEMORY = -3,
    gcvSTATUS_MEMORY_LOCKED = -4,
    gcvSTATUS_MEMORY_UNLOCKED = -5,
    gcvSTATUS_HEAP_CORRUPTED = -6,
    gcvSTATUS_GENERIC_IO = -7,
    gcvSTATUS_INVALID_ADDRESS = -8,
    gcvSTATUS_CONTEXT_LOSSED = -9,
    gcvSTATUS_TOO_COMPLEX = -10,
    gcvSTATUS_BUFFER_TOO_SMALL = -11,
    gcvSTATUS_INTERFACE_ERROR = -12,
    gcvSTATUS_NOT_SUPPORTED = -13,
    gcvSTATUS_MORE_DATA = -14,
    gcvSTATUS_TIMEOUT = -15,
    gcvSTATUS_OUT_OF_RESOURCES = -16,
    gcvSTATUS_INVALID_DATA = -17,
    gcvSTATUS_INVALID_MIPMAP = -18,
    gcvSTATUS_NOT_FOUND = -19,
    gcvSTATUS_NOT_ALIGNED = -20,
    gcvSTATUS_INVALID_REQUEST = -21,
    gcvSTATUS_GPU_NOT_RESPONDING = -22,
} gceSTATUS;

#define gcmIS_ERROR(status) ((status) < 0)
#define gcmIS_SUCCESS(status) ((status) >= 0)

typedef enum _gceCHIPMODEL : gctUINT32 {
    gcv300 = 0x0300,
    gcv320 = 0x0320,
    gcv355 = 0x0355,
    gcv2000 = 0x2000,
} gceCHIPMODEL;

// Features. The suite numbers 14, 53, 56, 57, 83, 85, 103 and 105; the rest are ours.
typedef enum _gceFEATURE : gctINT32 {
    gcvFEATURE_2DPE20 = 14,
    gcvFEATURE_FULL_DIRECTFB = 53,
    gcvFEATURE_2D_FILTERBLIT_PLUS_ALPHABLEND = 54,
    gcvFEATURE_2D_DITHER = 55,
    gcvFEATURE_2D_YUV_BLIT = 56,
    gcvFEATURE_2D_TILING = 57,
    gcvFEATURE_2D_A8_TARGET = 58,
    gcvFEATURE_2D_FILTERBLIT_FULLROTATION = 59,
    gcvFEATURE_2D_BITBLIT_FULLROTATION = 60,
    gcvFEATURE_YUV420_SCALER = 61,
    gcvFEATURE_2D_MULTI_SOURCE_BLT = 62,
    gcvFEATURE_2D_MULTI_SOURCE_BLT_EX = 63,
    gcvFEATURE_2D_NO_COLORBRUSH_INDEX8 = 83, // marks a lack: absent by default
    gcvFEATURE_2D_COLOR_SPACE_CONVERSION = 84,
    gcvFEATURE_2D_FC_SOURCE = 85,
    gcvFEATURE_2D_MULTI_SOURCE_BLT_EX2 = 86,
    gcvFEATURE_2D_MINOR_TILING = 87,
    gcvFEATURE_2D_SUPER_TILE_VERSION = 88,
    gcvFEATURE_2D_SUPER_TILE_V2 = 89,
    gcvFEATURE_2D_SUPER_TILE_V3 = 90,
    gcvFEATURE_2D_OPF_YUV_OUTPUT = 91,
    gcvFEATURE_2D_COMPRESSION = 103,
    gcvFEATURE_2D_MULTI_SRC_BLT_TO_UNIFIED_DST_RECT = 105,
    gcvFEATURE_COUNT = 128,
} gceFEATURE;

typedef enum _gcePOOL : gctINT32 {
    gcvPOOL_UNKNOWN = 0,
    gcvPOOL_DEFAULT = 1,
    gcvPOOL_LOCAL = 2,
    gcvPOOL_LOCAL_INTERNAL = 3,
    gcvPOOL_LOCAL_EXTERNAL = 4,
    gcvPOOL_UNIFIED = 5,
    gcvPOOL_SYSTEM = 6,
    gcvPOOL_VIRTUAL = 7,
    gcvPOOL_CONTIGUOUS = 8,
} gcePOOL;

typedef enum _gceSURF_TYPE : gctINT32 {
    gcvSURF_TYPE_UNKNOWN = 0,
    gcvSURF_INDEX = 1,
    gcvSURF_VERTEX = 2,
    gcvSURF_TEXTURE = 3,
    gcvSURF_RENDER_TARGET = 4,
    gcvSURF_DEPTH = 5,
    gcvSURF_BITMAP = 6,
} gceSURF_TYPE;

// Pixel formats. Names give the components from the most to the least significant bit of
// the pixel word. The suite numbers the RGB formats 2xx/3xx and YUV 500-507; INDEX8 and A8
// are ours.
typedef enum _gceSURF_FORMAT : gctINT32 {
    gcvSURF_UNKNOWN = 0,
    gcvSURF_INDEX8 = 104,
    gcvSURF_X4R4G4B4 = 203,
    gcvSURF_A4R4G4B4 = 204,
    gcvSURF_R4G4B4A4 = 205,
    gcvSURF_X1R5G5B5 = 206,
    gcvSURF_A1R5G5B5 = 207,
    gcvSURF_R5G5B5A1 = 208,
    gcvSURF_R5G6B5 = 209,
    gcvSURF_X8R8G8B8 = 211,
    gcvSURF_A8R8G8B8 = 212,
    gcvSURF_R8G8B8A8 = 213,
    gcvSURF_R8G8B8X8 = 223,
    gcvSURF_R5G5B5X1 = 224,
    gcvSURF_R4G4B4X4 = 225,
    gcvSURF_A4B4G4R4 = 300,
    gcvSURF_A1B5G5R5 = 301,
    gcvSURF_B5G6R5 = 302,
    gcvSURF_X8B8G8R8 = 305,
    gcvSURF_A8B8G8R8 = 306,
    gcvSURF_B4G4R4A4 = 313,
    gcvSURF_B5G5R5A1 = 314,
    gcvSURF_B8G8R8X8 = 315,
    gcvSURF_B8G8R8A8 = 316,
    gcvSURF_X4B4G4R4 = 317,
    gcvSURF_X1B5G5R5 = 318,
    gcvSURF_B4G4R4X4 = 319,
    gcvSURF_B5G5R5X1 = 320,
    gcvSURF_A8 = 400,
    gcvSURF_YUY2 = 500,
    gcvSURF_UYVY = 501,
    gcvSURF_YV12 = 502,
    gcvSURF_I420 = 503,
    gcvSURF_NV12 = 504,
    gcvSURF_NV21 = 505,
    gcvSURF_NV16 = 506,
    gcvSURF_NV61 = 507,
} gceSURF_FORMAT;

typedef enum _gceSURF_ROTATION : gctUINT32 {
    gcvSURF_0_DEGREE = 0,
    gcvSURF_90_DEGREE = 1,
    gcvSURF_180_DEGREE = 2,
    gcvSURF_270_DEGREE = 3,
    gcvSURF_FLIP_X = 4,
    gcvSURF_FLIP_Y = 5,
    gcvSURF_POST_FLIP_X = 0x40000000,
    gcvSURF_POST_FLIP_Y = 0x80000000,
} gceSURF_ROTATION;

typedef enum _gceTILING : gctINT32 {
    gcvLINEAR = 0,
    gcvTILED = 1,
    gcvSUPERTILED = 2,
    gcvMULTI_TILED = 3,
    gcvMULTI_SUPERTILED = 4,
    gcvMINORTILED = 5,
} gceTILING;

typedef enum _gce2D_TILE_STATUS_CONFIG : gctINT32 {
    gcv2D_TSC_DISABLE = 0,
    gcv2D_TSC_ENABLE = 1,
    gcv2D_TSC_COMPRESSED = 2,
    gcv2D_TSC_DOWN_SAMPLER = 4,
    gcv2D_TSC_2D_COMPRESSED = 8,
} gce2D_TILE_STATUS_CONFIG;

typedef enum _gce2D_SUPER_TILE_VERSION : gctINT32 {
    gcv2D_SUPER_TILE_VERSION_V1 = 1,
    gcv2D_SUPER_TILE_VERSION_V2 = 2,
    gcv2D_SUPER_TILE_VERSION_V3 = 3,
} gce2D_SUPER_TILE_VERSION;

// Monochrome stream packing: UNPACKED is one continuous bit stream; PACKEDn pads each row
// to a multiple of n bits.
typedef enum _gceSURF_MONOPACK : gctINT32 {
    gcvSURF_PACKED8 = 0,
    gcvSURF_PACKED16 = 1,
    gcvSURF_PACKED32 = 2,
    gcvSURF_UNPACKED = 3,
} gceSURF_MONOPACK;

typedef enum _gceSURF_TRANSPARENCY : gctINT32 {
    gcvSURF_OPAQUE = 0,
    gcvSURF_SOURCE_MATCH = 1,
    gcvSURF_SOURCE_MASK = 2,
    gcvSURF_PATTERN_MASK = 3,
} gceSURF_TRANSPARENCY;

typedef enum _gce2D_TRANSPARENCY : gctINT32 {
    gcv2D_OPAQUE = 0,
    gcv2D_KEYED = 1,
    gcv2D_MASKED = 2,
} gce2D_TRANSPARENCY;

typedef enum _gceSURF_PIXEL_ALPHA_MODE : gctINT32 {
    gcvSURF_PIXEL_ALPHA_STRAIGHT = 0,
    gcvSURF_PIXEL_ALPHA_INVERSED = 1,
} gceSURF_PIXEL_ALPHA_MODE;

typedef enum _gceSURF_GLOBAL_ALPHA_MODE : gctINT32 {
    gcvSURF_GLOBAL_ALPHA_OFF = 0,
    gcvSURF_GLOBAL_ALPHA_ON = 1,
    gcvSURF_GLOBAL_ALPHA_SCALE = 2,
} gceSURF_GLOBAL_ALPHA_MODE;

typedef enum _gceSURF_PIXEL_COLOR_MODE : gctINT32 {
    gcvSURF_COLOR_STRAIGHT = 0,
    gcvSURF_COLOR_MULTIPLY = 1,
} gceSURF_PIXEL_COLOR_MODE;

typedef enum _gceSURF_BLEND_FACTOR_MODE : gctINT32 {
    gcvSURF_BLEND_ZERO = 0,
    gcvSURF_BLEND_ONE = 1,
    gcvSURF_BLEND_STRAIGHT = 2,
    gcvSURF_BLEND_INVERSED = 3,
    gcvSURF_BLEND_COLOR = 4,
    gcvSURF_BLEND_COLOR_INVERSED = 5,
    gcvSURF_BLEND_SRC_ALPHA_SATURATED = 6,
    gcvSURF_BLEND_STRAIGHT_NO_CROSS = 7,
    gcvSURF_BLEND_INVERSED_NO_CROSS = 8,
    gcvSURF_BLEND_COLOR_NO_CROSS = 9,
    gcvSURF_BLEND_COLOR_INVERSED_NO_CROSS = 10,
    gcvSURF_BLEND_SRC_ALPHA_SATURATED_CROSS = 11,
} gceSURF_BLEND_FACTOR_MODE;

typedef enum _gce2D_PIXEL_COLOR_MULTIPLY_MODE : gctINT32 {
    gcv2D_COLOR_MULTIPLY_DISABLE = 0,
    gcv2D_COLOR_MULTIPLY_ENABLE = 1,
} gce2D_PIXEL_COLOR_MULTIPLY_MODE;

typedef enum _gce2D_GLOBAL_COLOR_MULTIPLY_MODE : gctINT32 {
    gcv2D_GLOBAL_COLOR_MULTIPLY_DISABLE = 0,
    gcv2D_GLOBAL_COLOR_MULTIPLY_ALPHA = 1,
    gcv2D_GLOBAL_COLOR_MULTIPLY_COLOR = 2,
} gce2D_GLOBAL_COLOR_MULTIPLY_MODE;

typedef enum _gce2D_PORTER_DUFF_RULE : gctINT32 {
    gcvPD_CLEAR = 0,
    gcvPD_SRC = 1,
    gcvPD_SRC_OVER = 2,
    gcvPD_DST_OVER = 3,
    gcvPD_SRC_IN = 4,
    gcvPD_DST_IN = 5,
    gcvPD_SRC_OUT = 6,
    gcvPD_DST_OUT = 7,
    gcvPD_SRC_ATOP = 8,
    gcvPD_DST_ATOP = 9,
    gcvPD_ADD = 10,
    gcvPD_XOR = 11,
    gcvPD_DST = 12,
} gce2D_PORTER_DUFF_RULE;

typedef enum _gceFILTER_TYPE : gctINT32 {
    gcvFILTER_SYNC = 0,
    gcvFILTER_BLUR = 1,
    gcvFILTER_USER = 2,
} gceFILTER_TYPE;

typedef enum _gceFILTER_PASS_TYPE : gctINT32 {
    gcvFILTER_HOR_PASS = 0,
    gcvFILTER_VER_PASS = 1,
} gceFILTER_PASS_TYPE;

// YUV to RGB conversion: BT.601 (the default), BT.709, or a user matrix (12 coefficients set
// through gcv2D_STATE_ARRAY_CSC_YUV_TO_RGB), with or without clamping of the inputs to video range.
typedef enum _gce2D_YUV_COLOR_MODE : gctINT32 {
    gcv2D_YUV_601 = 0,
    gcv2D_YUV_709 = 1,
    gcv2D_YUV_USER_DEFINED = 2,
    gcv2D_YUV_USER_DEFINED_CLAMP = 3,
} gce2D_YUV_COLOR_MODE;

typedef enum _gce2D_STATE : gctINT32 {
    gcv2D_STATE_SPECIAL_FILTER_MIRROR_MODE = 1,
    gcv2D_STATE_SUPER_TILE_VERSION = 2,
    gcv2D_STATE_EN_GAMMA = 3,
    gcv2D_STATE_ARRAY_EN_GAMMA = 4,
    gcv2D_STATE_ARRAY_CSC_YUV_TO_RGB = 5,
    gcv2D_STATE_ARRAY_CSC_RGB_TO_YUV = 6,
    gcv2D_STATE_MULTI_SRC_BLIT_UNIFIED_DST_RECT = 7,
    gcv2D_STATE_MULTI_SRC_BLIT_BILINEAR_FILTER = 8,
} gce2D_STATE;

typedef struct _gcsRECT {
    gctINT32 left;
    gctINT32 top;
    gctINT32 right;
    gctINT32 bottom;
} gcsRECT, *gcsRECT_PTR;

typedef struct _gcsPOINT {
    gctINT32 x;
    gctINT32 y;
} gcsPOINT, *gcsPOINT_PTR;

static_assert(sizeof(gcsRECT) == 16 && sizeof(gcsPOINT) == 8);

// --- OS, HAL and the 2D engine -----------------------------------------------------------

gceSTATUS gcoOS_Construct(gctPOINTER Context, gcoOS *Os);
gceSTATUS gcoOS_Destroy(gcoOS Os);
gceSTATUS gcoOS_ReadRegister(gcoOS Os, gctUINT32 Address, gctUINT32 *Data);
gctCONST_STRING gcoOS_DebugStatus2Name(gceSTATUS Status);

gceSTATUS gcoHAL_Construct(gctPOINTER Context, gcoOS Os, gcoHAL *Hal);
gceSTATUS gcoHAL_Destroy(gcoHAL Hal);
gceSTATUS gcoHAL_Get2DEngine(gcoHAL Hal, gco2D *Engine);
// gcvSTATUS_TRUE or gcvSTATUS_OK (gcvFALSE); a bad handle answers gcvFALSE.
gceSTATUS gcoHAL_IsFeatureAvailable(gcoHAL Hal, gceFEATURE Feature);
gceSTATUS gcoHAL_QueryChipIdentity(gcoHAL Hal, gceCHIPMODEL *ChipModel, gctUINT32 *ChipRevision,
                                   gctUINT32 *ChipFeatures, gctUINT32 *ChipMinorFeatures);
// With MinorFeatures NULL only the count is returned; otherwise *Count words are filled
// (at most as many as the chip has).
gceSTATUS gcoHAL_QueryChipMinorFeatures(gcoHAL Hal, gctUINT32 *Count, gctUINT32 *MinorFeatures);
gceSTATUS gcoHAL_QueryVideoMemory(gcoHAL Hal, gctPHYS_ADDR_T *InternalAddress,
                                  gctSIZE_T *InternalSize, gctPHYS_ADDR_T *ExternalAddress,
                                  gctSIZE_T *ExternalSize, gctPHYS_ADDR_T *ContiguousAddress,
                                  gctSIZE_T *ContiguousSize);
gceSTATUS gcoHAL_MapMemory(gcoHAL Hal, gctPHYS_ADDR_T Physical, gctSIZE_T NumberOfBytes,
                           gctPOINTER *Logical);
gceSTATUS gcoHAL_UnmapMemory(gcoHAL Hal, gctPHYS_ADDR_T Physical, gctSIZE_T NumberOfBytes,
                             gctPOINTER Logical);
gceSTATUS gcoHAL_Commit(gcoHAL Hal, gctBOOL Stall);

// --- Surfaces ----------------------------------------------------------------------------
//
// Alignment rule: linear surfaces round the width up to a multiple of 16 pixels and the
// height up to a multiple of 4 rows (so 640x480 stays 640x480, 100x30 becomes 112x32). The
// stride is the aligned width times the bytes per pixel of plane 0. Planar YUV keeps the
// chroma planes after the luma plane in one allocation: YV12 is Y, V, U and I420 Y, U, V,
// each chroma plane half the stride and half the rows; NV12/NV21 have one interleaved chroma
// plane of full stride and half the rows, NV16/NV61 of full stride and all rows.

gceSTATUS gcoSURF_Construct(gcoHAL Hal, gctUINT Width, gctUINT Height, gctUINT Depth,
                            gceSURF_TYPE Type, gceSURF_FORMAT Format, gcePOOL Pool,
                            gcoSURF *Surface);
// Releases the surface whether or not it is still locked.
gceSTATUS gcoSURF_Destroy(gcoSURF Surface);
// Fills one GPU and one CPU address per plane (either pointer may be NULL), so a
// single-plane surface may be locked into single variables.
gceSTATUS gcoSURF_Lock(gcoSURF Surface, gctUINT32 *Address, gctPOINTER *Memory);
gceSTATUS gcoSURF_Unlock(gcoSURF Surface, gctPOINTER Memory);
gceSTATUS gcoSURF_GetAlignedSize(gcoSURF Surface, gctUINT *Width, gctUINT *Height,
                                 gctINT *Stride);
gceSTATUS gcoSURF_GetSize(gcoSURF Surface, gctUINT *Width, gctUINT *Height, gctUINT *Depth);
gceSTATUS gcoSURF_GetFormat(gcoSURF Surface, gceSURF_TYPE *Type, gceSURF_FORMAT *Format);
gceSTATUS gcoSURF_SetClipping(gcoSURF Surface);
gceSTATUS gcoSURF_SetRotation(gcoSURF Surface, gceSURF_ROTATION Rotation);

// --- 2D engine ---------------------------------------------------------------------------

gceSTATUS gco2D_SetTarget(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                          gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth);
gceSTATUS gco2D_SetTargetEx(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                            gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth,
                            gctUINT32 SurfaceHeight);
// NULL clips to the whole target.
gceSTATUS gco2D_SetClipping(gco2D Engine, gcsRECT_PTR Rect);
gceSTATUS gco2D_Clear(gco2D Engine, gctUINT32 RectCount, gcsRECT_PTR Rect, gctUINT32 Color32,
                      gctUINT8 FgRop, gctUINT8 BgRop, gceSURF_FORMAT DestFormat);
gceSTATUS gco2D_Flush(gco2D Engine);

// Sources. Rotation, width and height describe the source surface as stored (the height,
// where a call gives none, is what its allocation holds); the source rectangle of SetSource
// is in the rotated space. CoordRelative: the source rectangle is an offset from each
// destination rectangle instead of a place in the source. The legacy transparency of
// SetColorSource(Ex) maps onto the advanced modes: SOURCE_MATCH keys the source on
// TransparencyColor (a pixel value in the source format), SOURCE_MASK masks the source,
// PATTERN_MASK masks the pattern.
gceSTATUS gco2D_SetSource(gco2D Engine, gcsRECT_PTR SrcRect);
gceSTATUS gco2D_SetColorSource(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                               gceSURF_FORMAT Format, gceSURF_ROTATION Rotation,
                               gctUINT32 SurfaceWidth, gctBOOL CoordRelative,
                               gceSURF_TRANSPARENCY Transparency, gctUINT32 TransparencyColor);
gceSTATUS gco2D_SetColorSourceEx(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                                 gceSURF_FORMAT Format, gceSURF_ROTATION Rotation,
                                 gctUINT32 SurfaceWidth, gctUINT32 SurfaceHeight,
                                 gctBOOL CoordRelative, gceSURF_TRANSPARENCY Transparency,
                                 gctUINT32 TransparencyColor);
gceSTATUS gco2D_SetColorSourceAdvanced(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                                       gceSURF_FORMAT Format, gceSURF_ROTATION Rotation,
                                       gctUINT32 SurfaceWidth, gctUINT32 SurfaceHeight,
                                       gctBOOL CoordRelative);
// One address and stride per plane (YV12: Y, V, U), all inside one allocation. Only linear
// surfaces are read by this engine so far: other tilings answer gcvSTATUS_NOT_SUPPORTED.
gceSTATUS gco2D_SetGenericSource(gco2D Engine, gctUINT32_PTR_CONST Addresses,
                                 gctUINT32 AddressNum, gctUINT32_PTR_CONST Strides,
                                 gctUINT32 StrideNum, gceTILING Tiling, gceSURF_FORMAT Format,
                                 gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth,
                                 gctUINT32 SurfaceHeight);
gceSTATUS gco2D_SetGenericTarget(gco2D Engine, gctUINT32_PTR_CONST Addresses,
                                 gctUINT32 AddressNum, gctUINT32_PTR_CONST Strides,
                                 gctUINT32 StrideNum, gceTILING Tiling, gceSURF_FORMAT Format,
                                 gceSURF_ROTATION Rotation, gctUINT32 SurfaceWidth,
                                 gctUINT32 SurfaceHeight);
// A colour source whose pixels a monochrome mask selects (the mask comes with the blit).
gceSTATUS gco2D_SetMaskedSourceEx(gco2D Engine, gctUINT32 Address, gctUINT32 Stride,
                                  gceSURF_FORMAT Format, gctBOOL CoordRelative,
                                  gceSURF_MONOPACK MaskPack, gceSURF_ROTATION Rotation,
                                  gctUINT32 SurfaceWidth, gctUINT32 SurfaceHeight);

// ROPs used by operations that take none of their own.
gceSTATUS gco2D_SetROP(gco2D Engine, gctUINT8 FgRop, gctUINT8 BgRop);
// Reads the source rectangle mirrored left-right and/or top-bottom.
gceSTATUS gco2D_SetBitBlitMirror(gco2D Engine, gctBOOL HorizontalMirror,
                                 gctBOOL VerticalMirror);

// Transparency per source, destination and pattern (OPAQUE, KEYED, MASKED). Keys are
// A8R8G8B8 words, matched after both the key and the pixel went through the surface's
// format. A destination pixel matches the target range when every channel lies inside it,
// bounds included. In DFB colour-key mode keys compare red, green and blue only, and a pixel
// that fails a key is left untouched by every pipe (ROP, pre-multiplication, blending);
// otherwise a failed key only selects the background ROP.
gceSTATUS gco2D_SetTransparencyAdvanced(gco2D Engine, gce2D_TRANSPARENCY SrcTransparency,
                                        gce2D_TRANSPARENCY DstTransparency,
                                        gce2D_TRANSPARENCY PatTransparency);
gceSTATUS gco2D_SetTransparencyAdvancedEx(gco2D Engine, gce2D_TRANSPARENCY SrcTransparency,
                                          gce2D_TRANSPARENCY DstTransparency,
                                          gce2D_TRANSPARENCY PatTransparency,
                                          gctBOOL EnableDFBColorKeyMode);
gceSTATUS gco2D_SetSourceColorKeyAdvanced(gco2D Engine, gctUINT32 ColorKey);
gceSTATUS gco2D_SetTargetColorKeyAdvanced(gco2D Engine, gctUINT32 ColorKey);
gceSTATUS gco2D_SetTargetColorKeyRangeAdvanced(gco2D Engine, gctUINT32 ColorKeyLow,
                                               gctUINT32 ColorKeyHigh);

// Blending: Result = Source * SrcFactor + Destination * DstFactor per channel, alpha
// included. STRAIGHT/INVERSED factors of the source refer to the destination alpha and those
// of the destination to the source alpha; the *_NO_CROSS forms refer to their own alpha.
gceSTATUS gco2D_EnableAlphaBlendAdvanced(gco2D Engine, gceSURF_PIXEL_ALPHA_MODE SrcAlphaMode,
                                         gceSURF_PIXEL_ALPHA_MODE DstAlphaMode,
                                         gceSURF_GLOBAL_ALPHA_MODE SrcGlobalAlphaMode,
                                         gceSURF_GLOBAL_ALPHA_MODE DstGlobalAlphaMode,
                                         gceSURF_BLEND_FACTOR_MODE SrcFactorMode,
                                         gceSURF_BLEND_FACTOR_MODE DstFactorMode);
gceSTATUS gco2D_DisableAlphaBlend(gco2D Engine);
gceSTATUS gco2D_SetSourceGlobalColorAdvanced(gco2D Engine, gctUINT32 Color32);
gceSTATUS gco2D_SetTargetGlobalColorAdvanced(gco2D Engine, gctUINT32 Color32);
// Source and destination colours multiplied by their own alpha, the source by the global
// alpha (ALPHA) or colour (COLOR), and the result divided by its alpha at the end.
gceSTATUS gco2D_SetPixelMultiplyModeAdvanced(gco2D Engine,
                                             gce2D_PIXEL_COLOR_MULTIPLY_MODE SrcPremultiplySrcAlpha,
                                             gce2D_PIXEL_COLOR_MULTIPLY_MODE DstPremultiplyDstAlpha,
                                             gce2D_GLOBAL_COLOR_MULTIPLY_MODE SrcPremultiplyGlobalMode,
                                             gce2D_PIXEL_COLOR_MULTIPLY_MODE DstDemultiplyDstAlpha);

// Brushes: an 8x8 pattern (one colour, two colours picked by a monochrome pattern, or 64
// colours) with an origin, and a 64-bit mask choosing the foreground ROP (bit 1) or the
// background ROP (bit 0); a mask of 0 means no mask, all foreground. Monochrome words hold
// one byte a row, the least significant byte the top row, bit 7 the leftmost pixel.
// ColorConvert true: colours are A8R8G8B8; false: pixel values in the format the brush is
// flushed or loaded with.
gceSTATUS gco2D_ConstructSingleColorBrush(gco2D Engine, gctBOOL ColorConvert,
                                          gctUINT32 Color, gctUINT64 Mask, gcoBRUSH *Brush);
gceSTATUS gco2D_ConstructMonochromeBrush(gco2D Engine, gctUINT32 OriginX, gctUINT32 OriginY,
                                         gctBOOL ColorConvert, gctUINT32 FgColor,
                                         gctUINT32 BgColor, gctUINT64 Bits, gctUINT64 Mask,
                                         gcoBRUSH *Brush);
// Address: 64 pixels of ColorFormat, row 0 first.
gceSTATUS gco2D_ConstructColorBrush(gco2D Engine, gctUINT32 OriginX, gctUINT32 OriginY,
                                    gctPOINTER Address, gceSURF_FORMAT ColorFormat,
                                    gctUINT64 Mask, gcoBRUSH *Brush);
// Makes the brush the engine's pattern (a copy: the brush may be destroyed afterwards).
gceSTATUS gco2D_FlushBrush(gco2D Engine, gcoBRUSH Brush, gceSURF_FORMAT Format);
gceSTATUS gco2D_LoadSolidBrush(gco2D Engine, gceSURF_FORMAT Format, gctBOOL ColorConvert,
                               gctUINT32 Color, gctUINT64 Mask);
gceSTATUS gcoBRUSH_Destroy(gcoBRUSH Brush);

// Copies the source rectangle (SetSource) onto each destination rectangle through keys,
// ROP with the pattern, pre-multiplication and blending. Source pixel of destination (x, y)
// in rectangle r: (src.left + x - r.left, src.top + y - r.top), mirrored inside the source
// rectangle when SetBitBlitMirror says so. A ROP that needs no source needs no source set.
gceSTATUS gco2D_Blit(gco2D Engine, gctUINT32 RectCount, gcsRECT_PTR Rect, gctUINT8 FgRop,
                     gctUINT8 BgRop, gceSURF_FORMAT DestFormat);

// One operation between surfaces, in their own rotation (gcoSURF_SetRotation) and clip
// (gcoSURF_SetClipping), independent of the engine's state. No rectangle: the whole
// (rotated) surface. Rectangles of different sizes stretch (nearest pixel). Source may be
// NULL for ROPs that need none; Mask is a monochrome stream over the source for
// gcvSURF_SOURCE_MASK, rows packed by MaskPack.
gceSTATUS gcoSURF_Blit(gcoSURF SrcSurface, gcoSURF DestSurface, gctUINT32 RectCount,
                       gcsRECT_PTR SrcRect, gcsRECT_PTR DestRect, gcoBRUSH Brush,
                       gctUINT8 FgRop, gctUINT8 BgRop, gceSURF_TRANSPARENCY Transparency,
                       gctUINT32 TransparencyColor, gctPOINTER Mask,
                       gceSURF_MONOPACK MaskPack);

// --- Rectangles --------------------------------------------------------------------------

gctINT32 gcsRECT_Width(gcsRECT_PTR Rect);
gctINT32 gcsRECT_Height(gcsRECT_PTR Rect);
// Turns a rectangle given in the From-rotated space of a surface Width x Height (as stored)
// into the To-rotated space of the same surface.
gceSTATUS gcsRECT_Rotate(gcsRECT_PTR Rect, gceSURF_ROTATION From, gceSURF_ROTATION To,
                         gctINT32 SurfaceWidth, gctINT32 SurfaceHeight);

} // extern "C"
