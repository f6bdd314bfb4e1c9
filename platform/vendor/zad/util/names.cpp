// Format and status names, YUV plane strides, string search.
#include <zad/zad_internal.h>
#include <zad/zad_util.h>

#include <cstring>

using namespace zad;

extern "C" {

// Answers questions about formats and statuses from lookups, and wraps a substring search. A
// format lookup that finds nothing gives gcvSURF_UNKNOWN or its name. The stride query branches on
// the format's kind and returns different statuses for an unknown format and for a known one that
// is not YUV.
gceSURF_FORMAT ZadQueryFormat(gctCONST_STRING Name)
{
    const FormatInfo *f = format_by_name(Name);
    return f ? f->format : gcvSURF_UNKNOWN;
}

gctCONST_STRING ZadQueryFormatStr(gceSURF_FORMAT Format)
{
    const FormatInfo *f = format_info(Format);
    return f ? f->name : "gcvSURF_UNKNOWN";
}

gctCONST_STRING ZadStatusString(gceSTATUS Status) { return gcoOS_DebugStatus2Name(Status); }

gctBOOL ZadIsYUVFormat(gceSURF_FORMAT Format)
{
    const FormatInfo *f = format_info(Format);
    return f && (f->kind == Kind::YuvPacked || f->kind == Kind::YuvPlanar ||
                 f->kind == Kind::YuvSemiPlanar);
}

gceSTATUS ZadQueryUVStride(gceSURF_FORMAT Format, gctUINT32 YStride, gctUINT32 *UStride,
                           gctUINT32 *VStride)
{
    const FormatInfo *f = format_info(Format);
    if (!f || !UStride || !VStride)
        return gcvSTATUS_INVALID_ARGUMENT;
    switch (f->kind) {
    // At a luma stride of 640, planar gives 320 for both; semi-planar gives 640 and 0, as U and V
    // share one plane.
    case Kind::YuvPlanar: *UStride = *VStride = YStride / 2; break;
    case Kind::YuvSemiPlanar: *UStride = YStride; *VStride = 0; break;
    case Kind::YuvPacked: *UStride = *VStride = 0; break;
    default: return gcvSTATUS_NOT_SUPPORTED;
    }
    return gcvSTATUS_OK;
}

// A miss still returns gcvSTATUS_OK, with *Position null. A match points into Text, so it is valid
// only as long as Text is.
gceSTATUS ZadStrSearch(gctCONST_STRING Text, gctCONST_STRING Pattern, gctCONST_STRING *Position)
{
    if (!Text || !Pattern || !Position)
        return gcvSTATUS_INVALID_ARGUMENT;
    *Position = std::strstr(Text, Pattern);
    return gcvSTATUS_OK;
}

} // extern "C"
