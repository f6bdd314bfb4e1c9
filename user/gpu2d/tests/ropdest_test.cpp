// The raster-operation, destination and colour-key cases end to end: each plug-in through the
// runner (in-process, one test a process), no error lines, its frame count, and every frame's
// whole target (alpha included) against the hash it had when a person checked the contact
// sheet. The test stands between the runner and the library's bitmap save to hash the target
// the runner is about to write.
#include <gtest/gtest.h>

#include "runner.h"

#include <zad/zad_internal.h>
#include <zad/zad_testing.h>
#include <zad/zad_util.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<uint64_t> g_frameHashes;

uint64_t fnv1a(const uint8_t *p, size_t n, uint64_t h)
{
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

uint64_t hash_surface(gcoSURF s)
{
    zad::View v = zad::surface_view(s);
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint32_t y = 0; y < v.height; ++y)
        h = fnv1a(v.base + size_t(y) * v.stride, size_t(v.width) * v.fmt->bpp / 8, h);
    return h;
}

} // namespace

// Hashes the target, then saves it with the library's own function.
extern "C" gctBOOL ZadSaveSurface2DIB(gcoSURF Surface, gctCONST_STRING Path)
{
    using Save = gctBOOL (*)(gcoSURF, gctCONST_STRING);
    static Save save = reinterpret_cast<Save>(dlsym(RTLD_NEXT, "ZadSaveSurface2DIB"));
    g_frameHashes.push_back(hash_surface(Surface));
    return save ? save(Surface, Path) : gcvFALSE;
}

namespace {

std::string slurp(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct Expected {
    const char *name;              // the case, without "libtgx2D" and ".so"
    std::vector<uint64_t> hashes;  // one per frame
};

class RopDest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/gpu2d_ropdest_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(symlink(GPU2D_RESOURCE_DIR, "resource"), 0);
        std::ofstream("tgx.cfg") << "Screen Width = 640\nScreen Height = 480\n"
                                    "Surface Format = gcvSURF_A8R8G8B8\nSurface Pool = DEFAULT\n";
        g_frameHashes.clear();
    }
    void TearDown() override
    {
        if (chdir("/") == 0)
            std::system(("rm -rf " + dir).c_str());
    }
    int run(const std::string &name)
    {
        std::string plugin = std::string(GPU2D_CASE_DIR) + "/libtgx2D" + name + ".so";
        std::vector<std::string> args = {"tgxRunTest2", plugin, "-c", "tgx.cfg"};
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        int rc = tgxRunTest2Main(int(args.size()), argv.data());
        console = ::testing::internal::GetCapturedStdout();
        return rc;
    }
    std::string file(const std::string &name, const char *ext) { return slurp("result/tgx2D" + name + ext); }
    unsigned bitmaps(const std::string &name)
    {
        unsigned n = 0;
        char path[256];
        for (;; ++n) {
            std::snprintf(path, sizeof path, "result/tgx2D%s_%03u.bmp", name.c_str(), n);
            if (!exists(path))
                return n;
        }
    }
    std::string dir, console;
};

std::string hex(uint64_t v)
{
    char b[32];
    std::snprintf(b, sizeof b, "0x%016llxull", static_cast<unsigned long long>(v));
    return b;
}

void PrintTo(const Expected &e, std::ostream *os) { *os << e.name; }

class RopDestCase : public RopDest, public ::testing::WithParamInterface<Expected> {};

TEST_P(RopDestCase, RendersEveryFrameAsChecked)
{
    const Expected &e = GetParam();
    ASSERT_EQ(run(e.name), 0);
    EXPECT_EQ(file(e.name, ".err"), "");
    EXPECT_EQ(bitmaps(e.name), e.hashes.size());
    std::string rlt = file(e.name, ".rlt");
    for (size_t f = 0; f < e.hashes.size(); ++f)
        EXPECT_NE(rlt.find("Rendering tgx2D" + std::string(e.name) + " frame " + std::to_string(f) +
                           " ... succeed\n"), std::string::npos);
    std::string got;
    for (uint64_t h : g_frameHashes)
        got += hex(h) + ", ";
    ASSERT_EQ(g_frameHashes.size(), e.hashes.size()) << got;
    for (size_t f = 0; f < e.hashes.size(); ++f)
        EXPECT_EQ(g_frameHashes[f], e.hashes[f]) << "frame " << f << "; all frames: " << got;
    EXPECT_TRUE(zad::testing::ledger().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RopDestCase,
    ::testing::Values(
        Expected{"BitBlit001", {0x5867a7bdcb44c845ull}},
        Expected{"Destination002", {0x0f82f4e1e9b4c57cull, 0xf70d54dddab76810ull}},
        Expected{"Destination003", {0xc8f0fc6fd3031ecaull, 0xb8c92eed09e4e166ull, 0x601d994f64f69d5aull,
                                       0x116e27324e3a205aull, 0xcb7da46c8247656eull}},
        Expected{"Destination004", {0xc8f0fc6fd3031ecaull, 0xcdbb91bf406b5806ull, 0x812e6210b3e755aeull,
                                       0x281ce3009ef85d9aull, 0xcac1af0a6d22efdeull}},
        Expected{"Destination005", {0xd4828a25c13c6325ull, 0xd6fbdae6dcbbd325ull}},
        Expected{"Destination006", {0xd4828a25c13c6325ull, 0x09392cc9611d3525ull}},
        Expected{"ColorKey", {0x8e69b5a7ee830aa5ull, 0x8965c246b15318a5ull}},
        Expected{"DestColorKeyDFBMode", {0xdc1510ba2f425b25ull}},
        Expected{"SourceColorKeyDFBMode", {0x01e51d827efe2b25ull}}),
    [](const ::testing::TestParamInfo<Expected> &i) { return std::string(i.param.name); });

// 200x100 aligns to 208x100: cells of 13x6 fill the width; the last 4 rows keep the blue.
TEST_F(RopDest, RopGridLeavesTheRemainderBlue)
{
    std::ofstream("tgx.cfg") << "Screen Width = 200\nScreen Height = 100\n"
                                "Surface Format = gcvSURF_A8R8G8B8\nSurface Pool = DEFAULT\n";
    ASSERT_EQ(run("BitBlit001"), 0);
    EXPECT_EQ(file("BitBlit001", ".err"), "");
    gcoSURF s = ZadLoadDIB2Surface(nullptr, "result/tgx2DBitBlit001_000.bmp");
    ASSERT_NE(s, nullptr);
    zad::View v = zad::surface_view(s);
    const uint32_t blue = 0xFF0000FF, black = 0xFF000000, white = 0xFFFFFFFF; // alpha is not saved
    EXPECT_EQ(v.get(0, 0), black);         // ROP 0x00
    EXPECT_EQ(v.get(12, 5), black);
    EXPECT_EQ(v.get(13 * 15, 6 * 15), white); // ROP 0xFF
    EXPECT_EQ(v.get(199, 95), white); // the bitmap keeps the 200 pixels asked for
    for (int x : {0, 100, 199})
        for (int y : {96, 99})
            EXPECT_EQ(v.get(x, y), blue) << x << "," << y;
    EXPECT_EQ(v.get(13 * 12, 6 * 12), 0xFF00FF00u); // (12, 12): ROP 0xCC, the green source
    EXPECT_EQ(v.get(13 * 10 + 12, 6 * 10 + 5), blue); // (10, 10): ROP 0xAA keeps the blue
    gcoSURF_Destroy(s);
}

// A failure injected at any library call of a run is reported and leaves nothing allocated:
// the cases release their frame's brushes and bitmaps on a failed frame too.
class RopDestFault : public RopDest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RopDestFault, FaultAtAnyCallIsReportedAndLeaksNothing)
{
    const std::string name = GetParam();
    uint64_t first = zad::testing::call_count();
    size_t traced = zad::testing::trace().size();
    ASSERT_EQ(run(name), 0);
    uint64_t calls = zad::testing::call_count() - first;
    std::vector<std::string> names;
    auto t = zad::testing::trace();
    for (size_t i = traced; i < t.size(); ++i)
        if (t[i] != "gcoHAL_IsFeatureAvailable" && t[i] != "gcoOS_DebugStatus2Name")
            names.push_back(t[i]);
    ASSERT_EQ(names.size(), calls);
    // The runner's teardown ignores the results of its last releases.
    const std::set<std::string> ignored = {"gcoHAL_Commit", "gcoSURF_Destroy", "gcoHAL_UnmapMemory",
                                           "gcoHAL_Destroy", "gcoOS_Destroy"};
    for (uint64_t n = 1; n <= calls; ++n) {
        std::system("rm -rf result");
        zad::testing::set_fault(zad::testing::call_count() + n, gcvSTATUS_OUT_OF_MEMORY);
        ASSERT_EQ(run(name), 0);
        zad::testing::set_fault(0, gcvSTATUS_OK);
        const std::string &call = names[n - 1];
        EXPECT_TRUE(zad::testing::ledger().empty()) << "fault at call " << n << " (" << call << ")";
        std::string out = console + file(name, ".err");
        bool reported = out.find("failed") != std::string::npos || out.find("*ERROR*") != std::string::npos;
        bool teardown = ignored.count(call) && n + 8 > calls;
        EXPECT_TRUE(reported || teardown) << "fault at call " << n << " (" << call << ")\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RopDestFault,
                         ::testing::Values("Destination002", "Destination005", "ColorKey"),
                         [](const ::testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

// Feature gates: the case's own message, no test object, and no frame.
struct Gate {
    const char *name;
    gceFEATURE feature;
    bool present;             // the state that refuses
    const char *result;       // on the Result channel
    bool console;             // the message also goes to the console
    bool errorLine;           // an Init error line follows
};

void PrintTo(const Gate &g, std::ostream *os) { *os << g.name; }

class RopDestGate : public RopDest, public ::testing::WithParamInterface<Gate> {};

TEST_P(RopDestGate, RefusesWithItsMessage)
{
    const Gate &g = GetParam();
    zad::testing::set_feature(g.feature, g.present);
    ASSERT_EQ(run(g.name), 0);
    std::string rlt = file(g.name, ".rlt"), err = file(g.name, ".err");
    EXPECT_EQ(rlt, g.result);
    EXPECT_EQ(console.find(g.result) != std::string::npos, g.console) << console;
    if (g.errorLine) {
        EXPECT_EQ(err.rfind("Init(", 0), 0u) << err;
        EXPECT_NE(err.find(") failed:gcvSTATUS_NOT_SUPPORTED\n"), std::string::npos) << err;
    } else {
        EXPECT_EQ(err, "");
    }
    EXPECT_NE(console.find("*ERROR* Failed to create test object for "), std::string::npos);
    EXPECT_EQ(bitmaps(g.name), 0u);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RopDestGate,
    ::testing::Values(
        Gate{"BitBlit001", gcvFEATURE_2D_NO_COLORBRUSH_INDEX8, true,
             "ColorBrush or index8 is not supported.\n", false, false},
        Gate{"ColorKey", gcvFEATURE_2D_NO_COLORBRUSH_INDEX8, true,
             "ColorBrush or index8 is not supported.\n", false, false},
        Gate{"Destination005", gcvFEATURE_2DPE20, false,
             "the hardware does not supported destination transparency.\n", false, true},
        Gate{"Destination006", gcvFEATURE_2DPE20, false,
             "the hardware does not supported destination transparency.\n", false, true},
        Gate{"DestColorKeyDFBMode", gcvFEATURE_FULL_DIRECTFB, false,
             "the hardware does not supported DFB dest color key mode.\n", true, false},
        Gate{"SourceColorKeyDFBMode", gcvFEATURE_FULL_DIRECTFB, false,
             "the hardware does not supported DFB source color key mode.\n", true, false}),
    [](const ::testing::TestParamInfo<Gate> &i) { return std::string(i.param.name); });

} // namespace
