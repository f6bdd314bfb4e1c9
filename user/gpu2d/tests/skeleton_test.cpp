// The case skeleton: source loader, target binding and release steps.
#include <gtest/gtest.h>

#include <gpu2d/zad_case.h>
#include <zad/zad_testing.h>

#include <unistd.h>

#include <string>

namespace {

// Case state that the tests pass by address to ReloadSourceSurface and ZadBindTarget and then read
// back. The tests create it with {}, so the first reload starts from a null source handle.
struct Record {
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
    // Strides and addresses are indexed by plane. The two counts below say how many planes the
    // loaded format has, from 1 for packed formats to 3 for planar YUV.
    gctINT srcStride[3];
    gctUINT32 srcPhyAddr[3];
    gctPOINTER srcLgcAddr[3];
    gctUINT32 srcAddressNum, srcStrideNum;
};

// Writes a w by h surface of format f to a temporary file and returns its path. The name holds the
// process id and the format, so parallel test processes keep apart, while a second call for the
// same format overwrites the first file. Formats numbered below 500 are saved as bitmaps, the rest
// as .vimg.
std::string image(gceSURF_FORMAT f, uint32_t w, uint32_t h)
{
    std::string path = std::string(::testing::TempDir()) + "/gpu2d" + std::to_string(getpid()) + "_" + ZadQueryFormatStr(f) +
                       (f < 500 ? ".bmp" : ".vimg");
    gcoSURF s = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only return from void
    // functions.
    EXPECT_EQ(gcoSURF_Construct(nullptr, w, h, 1, gcvSURF_BITMAP, f, gcvPOOL_DEFAULT, &s), gcvSTATUS_OK);
    if (f < 500) {
        EXPECT_TRUE(ZadSaveSurface2DIB(s, path.c_str()));
    } else {
        EXPECT_EQ(ZadSaveSurfaceToVimg(s, path.c_str()), gcvSTATUS_OK);
    }
    gcoSURF_Destroy(s);
    return path;
}

// Counts the ledger entries of kind "surface", which lets a test tell how many surfaces are still
// alive.
size_t surfaces()
{
    size_t n = 0;
    for (auto &e : zad::testing::ledger())
        n += e.kind == "surface";
    return n;
}

TEST(Skeleton, ReloadGivesThePlaneCountOfTheFormat)
{
    struct Case { gceSURF_FORMAT f; gctUINT32 planes; gctINT uStride; };
    // The expected U stride follows from a luma stride of 48, which is width 40 rounded up to a
    // multiple of 16. NV12 and NV16 interleave U and V and keep 48; YV12 and I420 halve it to 24.
    const Case cases[] = {{gcvSURF_A8R8G8B8, 1, 0}, {gcvSURF_YUY2, 1, 0}, {gcvSURF_NV16, 2, 48},
                          {gcvSURF_NV12, 2, 48}, {gcvSURF_YV12, 3, 24}, {gcvSURF_I420, 3, 24}};
    // One record serves all the formats, so every reload after the first also has to dispose of
    // the source before it.
    Record r{};
    for (const Case &c : cases) {
        std::string path = image(c.f, 40, 20);
        ASSERT_EQ(ReloadSourceSurface(&r, path.c_str()), gcvSTATUS_OK) << path;
        EXPECT_EQ(r.srcAddressNum, c.planes) << path;
        EXPECT_EQ(r.srcStrideNum, c.planes);
        EXPECT_EQ(r.srcWidth, 40u);
        EXPECT_EQ(r.srcHeight, 20u);
        EXPECT_EQ(r.srcStride[1], c.uStride) << path;
        EXPECT_NE(r.srcLgcAddr[0], nullptr);
        if (c.planes > 1) {
            // The second plane starts right after the luma plane: 48 bytes times 20 rows is 960
            // bytes further on.
            EXPECT_EQ(r.srcPhyAddr[1] - r.srcPhyAddr[0], 48u * 20);
        }
        // The previous source is gone before the next arrives: one at a time.
        EXPECT_EQ(surfaces(), 1u);
    }
    // The release also clears the handle and the address it is given, as the next check relies on.
    ZadReleaseSurface(r.srcSurf, r.srcLgcAddr[0]);
    EXPECT_EQ(r.srcSurf, nullptr);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST(Skeleton, ReloadOfAMissingFileFailsAndKeepsNothing)
{
    Record r{};
    ASSERT_EQ(ReloadSourceSurface(&r, image(gcvSURF_A8R8G8B8, 8, 8).c_str()), gcvSTATUS_OK);
    EXPECT_EQ(ReloadSourceSurface(&r, "/nonexistent/x.bmp"), gcvSTATUS_NOT_FOUND);
    EXPECT_EQ(r.srcSurf, nullptr);
    // This second failure starts from an already empty record, so it also covers a reload with no
    // old source to release.
    EXPECT_EQ(ReloadSourceSurface(&r, "/nonexistent/x.vimg"), gcvSTATUS_NOT_FOUND);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

// A destroy that reports a failure still leaves no handle behind to be destroyed twice.
TEST(Skeleton, ReloadDropsTheOldHandleEvenWhenItsDestroyFails)
{
    Record r{};
    std::string path = image(gcvSURF_A8R8G8B8, 8, 8);
    ASSERT_EQ(ReloadSourceSurface(&r, path.c_str()), gcvSTATUS_OK);
    // Faults are set by call number, counted from now. The reload first unlocks the old surface
    // (+1) and then destroys it (+2), so the second call is the one to fail. An added driver call
    // before the destroy would shift the fault to another step.
    zad::testing::set_fault(zad::testing::call_count() + 2, gcvSTATUS_GENERIC_IO); // unlock, destroy
    EXPECT_EQ(ReloadSourceSurface(&r, path.c_str()), gcvSTATUS_GENERIC_IO);
    EXPECT_EQ(r.srcSurf, nullptr);
    ZadReleaseSurface(r.srcSurf, r.srcLgcAddr[0]);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST(Skeleton, FailingUnlockIsReportedAndTheSurfaceStillGoes)
{
    Record r{};
    ASSERT_EQ(ReloadSourceSurface(&r, image(gcvSURF_A8R8G8B8, 8, 8).c_str()), gcvSTATUS_OK);
    // The next counted call is the unlock inside ZadReleaseSurface. Its failure is printed, yet
    // the address must still be cleared and the surface destroyed.
    zad::testing::set_fault(zad::testing::call_count() + 1, gcvSTATUS_INVALID_REQUEST);
    ::testing::internal::CaptureStdout();
    ZadReleaseSurface(r.srcSurf, r.srcLgcAddr[0]);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Unlock srcSurf failed:gcvSTATUS_INVALID_REQUEST\n");
    EXPECT_EQ(r.srcLgcAddr[0], nullptr);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST(Skeleton, BindTargetLocksAndUnbindUnlocks)
{
    Record r{};
    ASSERT_EQ(gcoSURF_Construct(nullptr, 100, 30, 1, gcvSURF_BITMAP, gcvSURF_R5G6B5, gcvPOOL_DEFAULT,
                                &r.runtime.target), gcvSTATUS_OK);
    r.runtime.format = gcvSURF_R5G6B5;
    ASSERT_EQ(ZadBindTarget(&r), gcvSTATUS_OK);
    // The bound size is the aligned one: width 100 becomes 112 and height 30 becomes 32. At two
    // bytes per R5G6B5 pixel the stride is 112 * 2 = 224.
    EXPECT_EQ(r.dstWidth, 112u);
    EXPECT_EQ(r.dstHeight, 32u);
    EXPECT_EQ(r.dstStride, 224);
    EXPECT_NE(r.dstPhyAddr, 0u);
    EXPECT_NE(r.dstLgcAddr, nullptr);
    ZadUnbindTarget(&r);
    EXPECT_EQ(r.dstLgcAddr, nullptr);
    EXPECT_EQ(gcoSURF_Unlock(r.dstSurf, nullptr), gcvSTATUS_MEMORY_UNLOCKED); // unlocked once, exactly
    // Unbinding only gives back the lock; the test constructed the target and so destroys it here.
    gcoSURF_Destroy(r.runtime.target);
}

TEST(Skeleton, ErrorLineNamesTheStepAndTheStatus)
{
    ::testing::internal::CaptureStdout();
    ZadCaseError("Render", 42, gcvSTATUS_NOT_SUPPORTED);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Render(42) failed:gcvSTATUS_NOT_SUPPORTED\n");
}

} // namespace
