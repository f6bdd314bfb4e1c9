// Output channels: three files and the console.
#include <zad/zad_util.h>

#include <cstdio>

namespace {

// Sends formatted text to as many as three open files and to stdout, chosen by a bit mask. Each
// file has a slot in this array, null while its channel is closed. ZadInitializeOutput opens or
// replaces a slot, ZadOutput passes over null ones, and ZadFinalizeOutput closes and clears them
// so a channel can be opened again. The console needs no opening.
FILE *g_files[3]; // Error, Result, Log

int slot(ZadOutputType c)
{
    switch (c) {
    case ZadOutputType_Error: return 0;
    case ZadOutputType_Result: return 1;
    case ZadOutputType_Log: return 2;
    default: return -1;
    }
}

} // namespace

extern "C" {

gceSTATUS ZadInitializeOutput(ZadOutputType Channel, gctCONST_STRING Path)
{
    int i = slot(Channel);
    if (i < 0 || !Path)
        return gcvSTATUS_INVALID_ARGUMENT;
    if (g_files[i])
        std::fclose(g_files[i]);
    g_files[i] = std::fopen(Path, "w");
    return g_files[i] ? gcvSTATUS_OK : gcvSTATUS_GENERIC_IO;
}

void ZadOutput(gctUINT32 Channels, gctCONST_STRING Format, ...)
{
    if (!Format)
        return;
    const ZadOutputType order[] = {ZadOutputType_Error, ZadOutputType_Result, ZadOutputType_Log};
    for (ZadOutputType c : order) {
        FILE *f = g_files[slot(c)];
        if (!(Channels & c) || !f)
            continue;
        // vfprintf uses up the argument list, so each target starts a new one.
        va_list ap;
        va_start(ap, Format);
        std::vfprintf(f, Format, ap);
        va_end(ap);
        std::fflush(f); // a case that crashes later still leaves its lines
    }
    if (Channels & ZadOutputType_Console) {
        va_list ap;
        va_start(ap, Format);
        std::vfprintf(stdout, Format, ap);
        va_end(ap);
        std::fflush(stdout);
    }
}

void ZadFinalizeOutput(void)
{
    for (FILE *&f : g_files) {
        if (f)
            std::fclose(f);
        f = nullptr;
    }
}

} // extern "C"
