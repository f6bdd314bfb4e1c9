// Fault injection, the call trace, the allocation ledger and the chip's feature set.
#include <gtest/gtest.h>

#include <zad/zad_testing.h>
#include <zad/zad_util.h>

#include <algorithm>

using namespace zad;

TEST(Hooks, TheNthCallFailsWithTheGivenStatus)
{
    gcoOS os = nullptr;
    gcoHAL hal = nullptr;
    // Faults are addressed by absolute call number. Counting from the present value, the OS
    // construction is call 1 and the HAL construction call 2, so the second one fails.
    zad::testing::set_fault(zad::testing::call_count() + 2, gcvSTATUS_OUT_OF_MEMORY);
    EXPECT_EQ(gcoOS_Construct(nullptr, &os), gcvSTATUS_OK);
    EXPECT_EQ(gcoHAL_Construct(nullptr, os, &hal), gcvSTATUS_OUT_OF_MEMORY);
    // A failed construction leaves the handle null, so there is nothing to release.
    EXPECT_EQ(hal, nullptr);
    EXPECT_EQ(gcoHAL_Construct(nullptr, os, &hal), gcvSTATUS_OK); // only that one call
    auto t = zad::testing::trace();
    ASSERT_GE(t.size(), 3u);
    // A failed call is traced as its name, an exclamation mark and the numeric status, a
    // successful one as the name alone.
    EXPECT_EQ(t[t.size() - 2], "gcoHAL_Construct!-3");
    EXPECT_EQ(t.back(), "gcoHAL_Construct");
    gcoHAL_Destroy(hal);
    gcoOS_Destroy(os);
}

TEST(Hooks, LedgerListsWhatLivesAndAFailedReleaseStillReleases)
{
    gcoOS os;
    gcoHAL hal;
    gco2D engine;
    gcoSURF s;
    gcoOS_Construct(nullptr, &os);
    gcoHAL_Construct(nullptr, os, &hal);
    gcoHAL_Get2DEngine(hal, &engine);
    gcoSURF_Construct(hal, 8, 8, 1, gcvSURF_BITMAP, gcvSURF_A8R8G8B8, gcvPOOL_DEFAULT, &s);
    // Sorted, so that the comparison does not depend on the order in which the ledger lists its
    // entries.
    auto kinds = [] {
        std::vector<std::string> k;
        for (auto &e : zad::testing::ledger())
            k.push_back(e.kind);
        std::sort(k.begin(), k.end());
        return k;
    };
    // One surface accounts for two entries, the object itself and the memory behind it.
    EXPECT_EQ(kinds(), (std::vector<std::string>{"engine", "hal", "memory", "os", "surface"}));
    zad::testing::set_fault(zad::testing::call_count() + 1, gcvSTATUS_GENERIC_IO);
    // The error is reported although surface and memory are both gone, so a caller must not
    // destroy the handle again.
    EXPECT_EQ(gcoSURF_Destroy(s), gcvSTATUS_GENERIC_IO);
    EXPECT_EQ(kinds(), (std::vector<std::string>{"engine", "hal", "os"}));
    gcoHAL_Destroy(hal); // takes its engine along
    gcoOS_Destroy(os);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST(Hooks, FeaturesAndMinorFeaturesAreConfigurable)
{
    gcoOS os;
    gcoHAL hal;
    gcoOS_Construct(nullptr, &os);
    gcoHAL_Construct(nullptr, os, &hal);
    // The answer is in the status: TRUE means available, while OK means not available. Testing
    // only for the absence of an error would accept both. An unknown feature or a null HAL also
    // gives OK.
    EXPECT_EQ(gcoHAL_IsFeatureAvailable(hal, gcvFEATURE_2DPE20), gcvSTATUS_TRUE);
    EXPECT_EQ(gcoHAL_IsFeatureAvailable(hal, gcvFEATURE_2D_TILING), gcvSTATUS_TRUE);
    EXPECT_EQ(gcoHAL_IsFeatureAvailable(hal, gcvFEATURE_2D_NO_COLORBRUSH_INDEX8), gcvSTATUS_OK);
    zad::testing::set_feature(gcvFEATURE_2DPE20, false);
    zad::testing::set_feature(gcvFEATURE_2D_NO_COLORBRUSH_INDEX8, true);
    EXPECT_EQ(gcoHAL_IsFeatureAvailable(hal, gcvFEATURE_2DPE20), gcvSTATUS_OK);
    EXPECT_EQ(gcoHAL_IsFeatureAvailable(hal, gcvFEATURE_2D_NO_COLORBRUSH_INDEX8), gcvSTATUS_TRUE);
    EXPECT_EQ(gcoHAL_IsFeatureAvailable(hal, gceFEATURE(-1)), gcvSTATUS_OK);
    EXPECT_EQ(gcoHAL_IsFeatureAvailable(nullptr, gcvFEATURE_2D_TILING), gcvSTATUS_OK);

    zad::testing::set_minor_feature_count(12);
    gctUINT32 n = 0, words[12] = {};
    // Without an array the call only reports how many words there are, so a caller can size its
    // buffer first.
    EXPECT_EQ(gcoHAL_QueryChipMinorFeatures(hal, &n, nullptr), gcvSTATUS_OK);
    EXPECT_EQ(n, 12u);
    n = 3; // room for three: never more are written
    // A marker in the first word past the room announced.
    words[3] = 0xABCD;
    EXPECT_EQ(gcoHAL_QueryChipMinorFeatures(hal, &n, words), gcvSTATUS_OK);
    EXPECT_EQ(words[3], 0xABCDu);
    EXPECT_NE(words[0], 0u);

    gceCHIPMODEL model;
    gctUINT32 rev, patch;
    // Outputs that are not wanted may be null.
    EXPECT_EQ(gcoHAL_QueryChipIdentity(hal, &model, &rev, nullptr, nullptr), gcvSTATUS_OK);
    EXPECT_EQ(model, gcv320);
    EXPECT_EQ(gcoOS_ReadRegister(os, 0x98, &patch), gcvSTATUS_OK);
    EXPECT_EQ(gcoOS_ReadRegister(nullptr, 0x98, &patch), gcvSTATUS_INVALID_OBJECT);
    gcoHAL_Destroy(hal);
    gcoOS_Destroy(os);
}

TEST(Hooks, VideoMemoryMapsOnlyInsideTheArena)
{
    gcoOS os;
    gcoHAL hal;
    gcoOS_Construct(nullptr, &os);
    gcoHAL_Construct(nullptr, os, &hal);
    gctPHYS_ADDR_T ia, ea, ca;
    gctSIZE_T is, es, cs;
    ASSERT_EQ(gcoHAL_QueryVideoMemory(hal, &ia, &is, &ea, &es, &ca, &cs), gcvSTATUS_OK);
    // The first range is empty; the last one is the memory that can be mapped.
    EXPECT_EQ(is, 0u);
    EXPECT_GT(cs, 0u);
    gctPOINTER p = nullptr;
    ASSERT_EQ(gcoHAL_MapMemory(hal, ca, cs, &p), gcvSTATUS_OK);
    // One byte past the end is refused. The refused call must leave p alone, since the unmapping
    // below still uses it.
    EXPECT_EQ(gcoHAL_MapMemory(hal, ca, cs + 1, &p), gcvSTATUS_INVALID_ARGUMENT);
    EXPECT_EQ(gcoHAL_UnmapMemory(hal, ca, cs, nullptr), gcvSTATUS_INVALID_ARGUMENT);
    EXPECT_EQ(gcoHAL_UnmapMemory(hal, ca, cs, p), gcvSTATUS_OK);
    gcoHAL_Destroy(hal);
    gcoOS_Destroy(os);
    EXPECT_TRUE(zad::testing::ledger().empty());
}
