// Status names.
#include <zad/zad_internal.h>

namespace {

// Turns a status value into the spelling of its own enumerator. The macro below takes value and
// text from one token, so the two cannot drift apart, and the lookup returns the text of the first
// entry whose value is equal. The strings have static storage, so callers never free them.
struct Name {
    gceSTATUS status;
    const char *name;
};

#define N(s) {s, #s}
constexpr Name kNames[] = {
    N(gcvSTATUS_OK), N(gcvSTATUS_TRUE), N(gcvSTATUS_NO_MORE_DATA), N(gcvSTATUS_CACHED),
    N(gcvSTATUS_MIPMAP_TOO_LARGE), N(gcvSTATUS_NAME_NOT_FOUND), N(gcvSTATUS_NOT_OUR_INTERRUPT),
    N(gcvSTATUS_MISMATCH), N(gcvSTATUS_SKIP), N(gcvSTATUS_INVALID_ARGUMENT),
    N(gcvSTATUS_INVALID_OBJECT), N(gcvSTATUS_OUT_OF_MEMORY), N(gcvSTATUS_MEMORY_LOCKED),
    N(gcvSTATUS_MEMORY_UNLOCKED), N(gcvSTATUS_HEAP_CORRUPTED), N(gcvSTATUS_GENERIC_IO),
    N(gcvSTATUS_INVALID_ADDRESS), N(gcvSTATUS_CONTEXT_LOSSED), N(gcvSTATUS_TOO_COMPLEX),
    N(gcvSTATUS_BUFFER_TOO_SMALL), N(gcvSTATUS_INTERFACE_ERROR), N(gcvSTATUS_NOT_SUPPORTED),
    N(gcvSTATUS_MORE_DATA), N(gcvSTATUS_TIMEOUT), N(gcvSTATUS_OUT_OF_RESOURCES),
    N(gcvSTATUS_INVALID_DATA), N(gcvSTATUS_INVALID_MIPMAP), N(gcvSTATUS_NOT_FOUND),
    N(gcvSTATUS_NOT_ALIGNED), N(gcvSTATUS_INVALID_REQUEST), N(gcvSTATUS_GPU_NOT_RESPONDING),
};
#undef N

} // namespace

extern "C" gctCONST_STRING gcoOS_DebugStatus2Name(gceSTATUS status)
{
    zad::trace("gcoOS_DebugStatus2Name");
    for (const Name &n : kNames)
        if (n.status == status)
            return n.name;
    // A value absent from the table gets this text rather than a null pointer.
    return "nil";
}
