// The 2D engine's blit throughput on a 1920x1080 A8R8G8B8 frame against memcpy of the same
// bytes between the same two surfaces, in one run: a plain copy (ROP 0xCC) and ROP blits
// that read source and destination (0x66) and pattern, source and destination (0xB8).
#include <benchmark/benchmark.h>

#include <zad/zad.h>

#include <cstring>

namespace {

// Times engine blits and a plain memcpy over one shared pair of surfaces, so that their byte rates
// compare directly. Frame sets up the engine, the two locked surfaces and the drawing state once,
// on the first call of frame(), and both benchmarks reuse it. The blit loop therefore passes only
// a rectangle, a ROP and a format.
constexpr gctUINT kWidth = 1920, kHeight = 1080;

struct Frame {
    gcoOS os = nullptr;
    gcoHAL hal = nullptr;
    gco2D engine = nullptr;
    gcoSURF src = nullptr, dst = nullptr;
    gctUINT32 srcAddr = 0, dstAddr = 0;
    gctPOINTER srcMem = nullptr, dstMem = nullptr;
    gctINT stride = 0;
    gctUINT aw = 0, ah = 0;

    Frame()
    {
        gcoOS_Construct(nullptr, &os);
        gcoHAL_Construct(nullptr, os, &hal);
        gcoHAL_Get2DEngine(hal, &engine);
        gcoSURF_Construct(hal, kWidth, kHeight, 1, gcvSURF_BITMAP, gcvSURF_A8R8G8B8, gcvPOOL_DEFAULT, &src);
        gcoSURF_Construct(hal, kWidth, kHeight, 1, gcvSURF_BITMAP, gcvSURF_A8R8G8B8, gcvPOOL_DEFAULT, &dst);
        gcoSURF_GetAlignedSize(src, &aw, &ah, &stride);
        gcoSURF_Lock(src, &srcAddr, &srcMem);
        gcoSURF_Lock(dst, &dstAddr, &dstMem);
        auto *p = static_cast<uint32_t *>(srcMem);
        // Opaque, varied pixels: the index times a large odd constant, shifted down by 8, under an
        // alpha of 0xFF. Pixel 1 becomes 0xFF9E3779.
        for (size_t i = 0; i < size_t(aw) * ah; ++i)
            p[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        std::memset(dstMem, 0x5A, bytes());
        gcsRECT all = {0, 0, gctINT32(kWidth), gctINT32(kHeight)};
        gco2D_SetColorSourceAdvanced(engine, srcAddr, stride, gcvSURF_A8R8G8B8, gcvSURF_0_DEGREE,
                                     aw, ah, gcvFALSE);
        gco2D_SetSource(engine, &all);
        gco2D_SetTarget(engine, dstAddr, stride, gcvSURF_0_DEGREE, aw);
        gco2D_SetClipping(engine, &all);
        // ROP 0xB8 reads a pattern, so a solid brush has to be loaded before that blit.
        gco2D_LoadSolidBrush(engine, gcvSURF_A8R8G8B8, gcvTRUE, 0xFF3366CC, 0);
    }
    ~Frame()
    {
        // Surfaces are unlocked before they are destroyed, and go before the HAL and OS objects
        // they were built on.
        gcoSURF_Unlock(src, srcMem);
        gcoSURF_Unlock(dst, dstMem);
        gcoSURF_Destroy(src);
        gcoSURF_Destroy(dst);
        gcoHAL_Destroy(hal);
        gcoOS_Destroy(os);
    }
    // Covers the aligned surface, padding included: a stride of 7680 and 1080 rows give 8294400
    // bytes.
    size_t bytes() const { return size_t(stride) * ah; }
};

Frame &frame()
{
    static Frame f;
    return f;
}

void BM_Memcpy(benchmark::State &state)
{
    Frame &f = frame();
    for (auto _ : state) {
        std::memcpy(f.dstMem, f.srcMem, f.bytes());
        // Makes the compiler treat the copied bytes as read, so the memcpy cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_Blit(benchmark::State &state)
{
    Frame &f = frame();
    gcsRECT all = {0, 0, gctINT32(kWidth), gctINT32(kHeight)};
    auto rop = gctUINT8(state.range(0));
    for (auto _ : state) {
        if (gco2D_Blit(f.engine, 1, &all, rop, rop, gcvSURF_A8R8G8B8) != gcvSTATUS_OK) {
            state.SkipWithError("blit failed");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes()));
}
BENCHMARK(BM_Blit)->ArgName("rop")->Arg(0xCC)->Arg(0x66)->Arg(0xB8)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
