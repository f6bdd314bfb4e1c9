// The GPU address arena: one host mapping whose GPU addresses start at kBase, carved into
// allocations first-fit. Every GPU address the library hands out is base + offset, and the
// address-to-allocation map lets calls that pass only an address find what they may touch.
#include <zad/zad_internal.h>

#include <sys/mman.h>

#include <cstring>
#include <map>
#include <mutex>

namespace zad {
namespace {

constexpr uint32_t kBase = 0x10000000;      // where the board's DRAM starts
constexpr uint32_t kSize = 256u << 20;
constexpr uint32_t kAlign = 64;

struct Arena {
    std::mutex lock;
    uint8_t *host = nullptr;
    std::map<uint32_t, uint32_t> freeList;   // offset -> size
    std::map<uint32_t, Allocation *> used;   // offset -> allocation

    Arena()
    {
        void *p = mmap(nullptr, kSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) {
            host = static_cast<uint8_t *>(p);
            freeList[0] = kSize;
        }
    }
};

Arena &arena()
{
    static Arena *a = new Arena;
    return *a;
}

} // namespace

uint32_t arena_base() { return kBase; }
uint32_t arena_size() { return kSize; }
uint8_t *arena_host() { return arena().host; }

Allocation *arena_alloc(uint32_t size, const char *what)
{
    Arena &a = arena();
    if (!a.host || size == 0 || size > kSize)
        return nullptr;
    uint32_t need = (size + kAlign - 1) & ~(kAlign - 1);
    std::lock_guard g(a.lock);
    for (auto it = a.freeList.begin(); it != a.freeList.end(); ++it) {
        if (it->second < need)
            continue;
        uint32_t off = it->first, left = it->second - need;
        a.freeList.erase(it);
        if (left)
            a.freeList[off + need] = left;
        auto *al = new Allocation{kBase + off, size, a.host + off, 0};
        std::memset(al->host, 0, need);
        al->id = ledger_add(what, size);
        a.used[off] = al;
        return al;
    }
    return nullptr;
}

void arena_free(Allocation *al)
{
    if (!al)
        return;
    Arena &a = arena();
    std::lock_guard g(a.lock);
    uint32_t off = al->gpu - kBase;
    uint32_t len = (al->size + kAlign - 1) & ~(kAlign - 1);
    a.used.erase(off);
    ledger_remove(al->id);
    delete al;
    // Merge with the neighbours so the arena does not fragment over a long run.
    auto next = a.freeList.lower_bound(off);
    if (next != a.freeList.end() && off + len == next->first) {
        len += next->second;
        next = a.freeList.erase(next);
    }
    if (next != a.freeList.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == off) {
            prev->second += len;
            return;
        }
    }
    a.freeList[off] = len;
}

Allocation *arena_find(uint32_t gpu, uint32_t *offset)
{
    Arena &a = arena();
    if (gpu < kBase || gpu - kBase >= kSize)
        return nullptr;
    uint32_t off = gpu - kBase;
    std::lock_guard g(a.lock);
    auto it = a.used.upper_bound(off);
    if (it == a.used.begin())
        return nullptr;
    --it;
    Allocation *al = it->second;
    if (off - it->first >= al->size)
        return nullptr;
    if (offset)
        *offset = off - it->first;
    return al;
}

size_t arena_live_count()
{
    Arena &a = arena();
    std::lock_guard g(a.lock);
    return a.used.size();
}

} // namespace zad
