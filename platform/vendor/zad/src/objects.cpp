// The OS, HAL and 2D engine objects, chip queries and video memory.
#include "chip.h"
#include "engine.h"

#include <zad/zad_internal.h>

#include <map>
#include <tuple>

// Implements the OS and HAL handles as heap objects that start with a magic word and carry a
// ledger id. An entry point usually passes the hooks gate first, then checks its handle, then its
// arguments. The HAL owns its 2D engine, created on first request, and the records of its memory
// mappings, and gives up both when destroyed. Chip answers come from the chip constants and
// helpers, and video memory is a window into the arena.
struct _gcoOS {
    uint32_t magic;
    uint32_t ledgerId;
};

struct _gcoHAL {
    uint32_t magic;
    gcoOS os;
    gco2D engine;
    // The key is physical address, size and host pointer, so an unmap has to repeat the three
    // values of its map call.
    std::map<std::tuple<uint32_t, uint32_t, uintptr_t>, uint32_t> maps; // -> ledger id
    uint32_t ledgerId;
};

namespace {

constexpr uint32_t kOsMagic = 0x534F4F47;  // "GOOS"
constexpr uint32_t kHalMagic = 0x4C414847; // "GHAL"

// Both structs begin with their magic, so a null handle or one of the other kind is turned down.
bool os_ok(gcoOS o) { return o && o->magic == kOsMagic; }
bool hal_ok(gcoHAL h) { return h && h->magic == kHalMagic; }

} // namespace

extern "C" {

gceSTATUS gcoOS_Construct(gctPOINTER, gcoOS *Os)
{
    // The gate comes before the argument checks, so a call with bad arguments is counted too, and
    // an injected failure creates nothing and leaves *Os untouched.
    if (gceSTATUS s = zad::gate("gcoOS_Construct"))
        return s;
    if (!Os)
        return gcvSTATUS_INVALID_ARGUMENT;
    *Os = new _gcoOS{kOsMagic, zad::ledger_add("os", sizeof(_gcoOS))};
    return gcvSTATUS_OK;
}

gceSTATUS gcoOS_Destroy(gcoOS Os)
{
    // The status is kept, not acted on: an injected fault still frees the object and is reported
    // afterwards. A bad handle takes precedence over it.
    gceSTATUS s = zad::gate_release("gcoOS_Destroy");
    if (!os_ok(Os))
        return gcvSTATUS_INVALID_OBJECT;
    zad::ledger_remove(Os->ledgerId);
    Os->magic = 0;
    delete Os;
    return s;
}

gceSTATUS gcoOS_ReadRegister(gcoOS Os, gctUINT32 Address, gctUINT32 *Data)
{
    if (gceSTATUS s = zad::gate("gcoOS_ReadRegister"))
        return s;
    if (!os_ok(Os))
        return gcvSTATUS_INVALID_OBJECT;
    if (!Data)
        return gcvSTATUS_INVALID_ARGUMENT;
    switch (Address) {
    case 0x20: *Data = zad::kChipModel; break;
    case 0x24: *Data = zad::kChipRevision; break;
    case zad::kPatchRegister: *Data = zad::kPatchRevision; break;
    default: *Data = 0; break; // registers nobody models read 0, as on an idle core
    }
    return gcvSTATUS_OK;
}

gceSTATUS gcoHAL_Construct(gctPOINTER, gcoOS Os, gcoHAL *Hal)
{
    if (gceSTATUS s = zad::gate("gcoHAL_Construct"))
        return s;
    if (!Hal)
        return gcvSTATUS_INVALID_ARGUMENT;
    // A null Os is accepted. The HAL only borrows the pointer, and gcoHAL_Destroy leaves the OS
    // object to its caller.
    if (Os && !os_ok(Os))
        return gcvSTATUS_INVALID_OBJECT;
    // The braces zero the members, and gcoHAL_Get2DEngine depends on engine starting out null.
    auto *h = new _gcoHAL{};
    h->magic = kHalMagic;
    h->os = Os;
    h->ledgerId = zad::ledger_add("hal", sizeof(_gcoHAL));
    *Hal = h;
    return gcvSTATUS_OK;
}

gceSTATUS gcoHAL_Destroy(gcoHAL Hal)
{
    gceSTATUS s = zad::gate_release("gcoHAL_Destroy");
    if (!hal_ok(Hal))
        return gcvSTATUS_INVALID_OBJECT;
    // The engine was created with this HAL's pointer, so it goes while the HAL still exists.
    if (Hal->engine)
        zad::engine_destroy(Hal->engine);
    for (auto &[key, id] : Hal->maps)
        zad::ledger_remove(id); // a mapping left behind goes with its HAL
    zad::ledger_remove(Hal->ledgerId);
    Hal->magic = 0;
    delete Hal;
    return s;
}

gceSTATUS gcoHAL_Get2DEngine(gcoHAL Hal, gco2D *Engine)
{
    if (gceSTATUS s = zad::gate("gcoHAL_Get2DEngine"))
        return s;
    if (!hal_ok(Hal))
        return gcvSTATUS_INVALID_OBJECT;
    if (!Engine)
        return gcvSTATUS_INVALID_ARGUMENT;
    // Later calls return the same engine. It belongs to the HAL, so callers get a borrowed pointer
    // that ends with gcoHAL_Destroy.
    if (!Hal->engine)
        Hal->engine = zad::engine_create(Hal);
    *Engine = Hal->engine;
    return gcvSTATUS_OK;
}

// The status is the answer: gcvSTATUS_TRUE means present and gcvSTATUS_OK means absent. A bad
// handle also reads as absent, not as an error.
gceSTATUS gcoHAL_IsFeatureAvailable(gcoHAL Hal, gceFEATURE Feature)
{
    zad::trace("gcoHAL_IsFeatureAvailable");
    if (!hal_ok(Hal))
        return gcvSTATUS_OK;
    return zad::chip_feature(Feature) ? gcvSTATUS_TRUE : gcvSTATUS_OK;
}

gceSTATUS gcoHAL_QueryChipIdentity(gcoHAL Hal, gceCHIPMODEL *ChipModel, gctUINT32 *ChipRevision,
                                   gctUINT32 *ChipFeatures, gctUINT32 *ChipMinorFeatures)
{
    if (gceSTATUS s = zad::gate("gcoHAL_QueryChipIdentity"))
        return s;
    if (!hal_ok(Hal))
        return gcvSTATUS_INVALID_OBJECT;
    // Each output is optional; a null pointer skips that value.
    if (ChipModel)
        *ChipModel = zad::kChipModel;
    if (ChipRevision)
        *ChipRevision = zad::kChipRevision;
    if (ChipFeatures)
        *ChipFeatures = zad::kChipFeatures;
    if (ChipMinorFeatures)
        *ChipMinorFeatures = zad::chip_minor_feature(0);
    return gcvSTATUS_OK;
}

// Meant to be called twice: with a null array it reports the number of words, then Count goes in
// as the room available and comes out as the words written. If 5 exist, room for 8 yields 5 and
// room for 2 yields 2.
gceSTATUS gcoHAL_QueryChipMinorFeatures(gcoHAL Hal, gctUINT32 *Count, gctUINT32 *MinorFeatures)
{
    if (gceSTATUS s = zad::gate("gcoHAL_QueryChipMinorFeatures"))
        return s;
    if (!hal_ok(Hal))
        return gcvSTATUS_INVALID_OBJECT;
    if (!Count)
        return gcvSTATUS_INVALID_ARGUMENT;
    uint32_t have = zad::chip_minor_feature_count();
    if (!MinorFeatures) {
        *Count = have;
        return gcvSTATUS_OK;
    }
    // Never write more words than the caller said it has room for.
    if (*Count > have)
        *Count = have;
    for (uint32_t i = 0; i < *Count; ++i)
        MinorFeatures[i] = zad::chip_minor_feature(i);
    return gcvSTATUS_OK;
}

// All video memory is the one contiguous arena; the core has no internal or external pool.
gceSTATUS gcoHAL_QueryVideoMemory(gcoHAL Hal, gctPHYS_ADDR_T *InternalAddress,
                                  gctSIZE_T *InternalSize, gctPHYS_ADDR_T *ExternalAddress,
                                  gctSIZE_T *ExternalSize, gctPHYS_ADDR_T *ContiguousAddress,
                                  gctSIZE_T *ContiguousSize)
{
    if (gceSTATUS s = zad::gate("gcoHAL_QueryVideoMemory"))
        return s;
    if (!hal_ok(Hal))
        return gcvSTATUS_INVALID_OBJECT;
    if (InternalAddress) *InternalAddress = 0;
    if (InternalSize) *InternalSize = 0;
    if (ExternalAddress) *ExternalAddress = 0;
    if (ExternalSize) *ExternalSize = 0;
    if (ContiguousAddress) *ContiguousAddress = zad::arena_base();
    if (ContiguousSize) *ContiguousSize = zad::arena_size();
    return gcvSTATUS_OK;
}

gceSTATUS gcoHAL_MapMemory(gcoHAL Hal, gctPHYS_ADDR_T Physical, gctSIZE_T NumberOfBytes,
                           gctPOINTER *Logical)
{
    if (gceSTATUS s = zad::gate("gcoHAL_MapMemory"))
        return s;
    if (!hal_ok(Hal))
        return gcvSTATUS_INVALID_OBJECT;
    // Added in 64 bits so that a range past the 32-bit limit cannot wrap round and pass the check:
    // 0xFFFFF000 + 0x2000 stays 0x100001000.
    uint64_t end = uint64_t(Physical) + NumberOfBytes;
    if (!Logical || NumberOfBytes == 0 || Physical < zad::arena_base() ||
        end > uint64_t(zad::arena_base()) + zad::arena_size())
        return gcvSTATUS_INVALID_ARGUMENT;
    // No new mapping is made: a physical address 0x100 above the arena base is the host pointer
    // 0x100 into the arena.
    uint8_t *p = zad::arena_host() + (Physical - zad::arena_base());
    Hal->maps[{Physical, NumberOfBytes, uintptr_t(p)}] = zad::ledger_add("map", NumberOfBytes);
    *Logical = p;
    return gcvSTATUS_OK;
}

gceSTATUS gcoHAL_UnmapMemory(gcoHAL Hal, gctPHYS_ADDR_T Physical, gctSIZE_T NumberOfBytes,
                             gctPOINTER Logical)
{
    gceSTATUS s = zad::gate_release("gcoHAL_UnmapMemory");
    if (!hal_ok(Hal))
        return gcvSTATUS_INVALID_OBJECT;
    // Only an exact match is found, so part of a mapping cannot be released on its own.
    auto it = Hal->maps.find({Physical, NumberOfBytes, uintptr_t(Logical)});
    if (it == Hal->maps.end())
        return gcvSTATUS_INVALID_ARGUMENT;
    zad::ledger_remove(it->second);
    Hal->maps.erase(it);
    return s;
}

// Every operation has finished when it returns, so there is nothing to submit or wait for.
gceSTATUS gcoHAL_Commit(gcoHAL Hal, gctBOOL)
{
    // Still gated, so a commit shows up in the trace and can be made to fail.
    if (gceSTATUS s = zad::gate("gcoHAL_Commit"))
        return s;
    return hal_ok(Hal) ? gcvSTATUS_OK : gcvSTATUS_INVALID_OBJECT;
}

// right and bottom are exclusive: left 2 and right 10 give 8. A null rectangle gives 0, and a
// reversed one a negative size.
gctINT32 gcsRECT_Width(gcsRECT_PTR Rect) { return Rect ? Rect->right - Rect->left : 0; }
gctINT32 gcsRECT_Height(gcsRECT_PTR Rect) { return Rect ? Rect->bottom - Rect->top : 0; }

} // extern "C"
