// The runner: command line, configuration, output files, frame loop and exit statuses.
// Most tests run it in-process (one test a process), with the dummy case as the plug-in.
#include <gtest/gtest.h>

#include "runner.h"

#include <zad/zad_testing.h>
#include <zad/zad_util.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "Usage: tgxRunTest2 gltTestCase.dll [-option value] [...]\noptions:\n"
                      "\ts\tenable/disable. Enable/disable target saving.\n\tc\tThe config file.\n";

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

class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/gpu2d_runner_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        config("gcvSURF_A8R8G8B8", "DEFAULT");
    }
    void TearDown() override
    {
        if (chdir("/") == 0)
            std::system(("rm -rf " + dir).c_str());
    }
    void config(const std::string &format, const std::string &pool, int w = 640, int h = 480)
    {
        std::ofstream("tgx.cfg") << "Screen Width = " << w << "\nScreen Height = " << h
                                 << "\nSurface Format = " << format << "\nSurface Pool = " << pool << "\n";
    }
    // Runs with argv[0] = "tgxRunTest2"; keeps the console output.
    int run(std::vector<std::string> args)
    {
        args.insert(args.begin(), "tgxRunTest2");
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        int rc = tgxRunTest2Main(int(args.size()), argv.data());
        console = ::testing::internal::GetCapturedStdout();
        return rc;
    }
    std::vector<std::string> bitmaps()
    {
        std::vector<std::string> out;
        for (int i = 0; i < 10; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "result/tgx2DDummy001_%03d.bmp", i);
            if (exists(name))
                out.push_back(name);
        }
        return out;
    }
    std::string dir, console;
};

TEST_F(Runner, TooFewArgumentsPrintsUsageAndReturnsMinusOne)
{
    EXPECT_EQ(run({DUMMY_CASE, "-c"}), -1);
    EXPECT_EQ(console, std::string("The parameters are too less!!!") + kUsage);
    EXPECT_FALSE(exists("result"));
}

// Plug-in path, -c and its value are four arguments with the program name: that runs.
TEST_F(Runner, PluginAndConfigAloneRunTheCase)
{
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 0);
    EXPECT_EQ(console.substr(0, console.find('\n') + 1),
              std::string("tgxRunTest2 ") + DUMMY_CASE + " -c tgx.cfg \n");
    EXPECT_EQ(bitmaps().size(), 2u);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST_F(Runner, OutputFilesCarryTheExactLines)
{
    ASSERT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", "frames=2"}), 0);
    EXPECT_EQ(slurp("result/tgx2DDummy001.err"), "");
    EXPECT_EQ(slurp("result/tgx2DDummy001.rlt"),
              "Begin to render tgx2DDummy001 frame 0 ...\n"
              "Rendering tgx2DDummy001 frame 0 ... succeed\n"
              "Begin to render tgx2DDummy001 frame 1 ...\n"
              "Rendering tgx2DDummy001 frame 1 ... succeed\n");
    EXPECT_EQ(slurp("result/tgx2DDummy001.log"),
              "=================== Chip Information ==================\n"
              "Chip : GC320\n"
              "Chip revision: 0x00005303\n"
              "Patch revision: 0x00000001\n"
              "Chip Features: 0xe0287cad\n"
              "Chip MinorFeatures0: 0xe8ffbf7f\n"
              "Chip MinorFeatures1: 0x00dfce7f\n"
              "Chip MinorFeatures2: 0x0c0c0000\n"
              "Chip MinorFeatures3: 0x00000140\n"
              "=======================================================\n"
              "\tTGX Test Framework Version 3.1 \n"
              "===================== Test Config =====================\n"
              "\tscreen window width : 640\n"
              "\tscreen window height: 480\n"
              "\tsurface format: gcvSURF_A8R8G8B8\n"
              "\tsurface pool: DEFAULT\n"
              "=======================================================\n"
              "Case tgx2DDummy001 : runner self-test.\n");
    EXPECT_EQ(bitmaps(), (std::vector<std::string>{"result/tgx2DDummy001_000.bmp",
                                                   "result/tgx2DDummy001_001.bmp"}));
    // Frame 1's bitmap shows its box at x 60..100 and not frame 0's at 20..60.
    gcoSURF s = ZadLoadDIB2Surface(nullptr, "result/tgx2DDummy001_001.bmp");
    ASSERT_NE(s, nullptr);
    gctUINT32 a;
    gctPOINTER p;
    gctINT stride;
    gcoSURF_GetAlignedSize(s, nullptr, nullptr, &stride);
    gcoSURF_Lock(s, &a, &p);
    auto at = [&](int x, int y) { return static_cast<uint32_t *>(p)[y * stride / 4 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(70, 30), 0xFFFFFFu);
    EXPECT_EQ(at(30, 30), 0u);
    gcoSURF_Unlock(s, p);
    gcoSURF_Destroy(s);
}

struct ArgCase {
    const char *what;
    std::vector<std::string> args; // after the plug-in path
    int status;
    const char *console;           // a line the console must hold
    bool ran;                      // bitmaps were written
};

class RunnerArguments : public Runner, public ::testing::WithParamInterface<ArgCase> {};

TEST_P(RunnerArguments, StatusAndMessage)
{
    const ArgCase &c = GetParam();
    std::vector<std::string> args = {DUMMY_CASE};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args), c.status) << c.what;
    EXPECT_NE(console.find(c.console), std::string::npos) << c.what << "\n" << console;
    if (c.status == 1) {
        EXPECT_NE(console.find(kUsage), std::string::npos) << c.what;
    }
    EXPECT_EQ(!bitmaps().empty(), c.ran) << c.what;
}

std::vector<std::string> many(int n)
{
    std::vector<std::string> v = {"-c", "tgx.cfg"};
    for (int i = 0; i < n; ++i)
        v.push_back("x" + std::to_string(i));
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerArguments,
    ::testing::Values(
        ArgCase{"enabled is a prefix of enable", {"-c", "tgx.cfg", "-s", "enabled"}, 0, "succeed", true},
        ArgCase{"slash options", {"/c", "tgx.cfg", "/s", "enable"}, 0, "succeed", true},
        ArgCase{"keywords are lower case", {"-c", "tgx.cfg", "-s", "DISABLE"}, 1,
                "please specify enable/disable following -s\n", false},
        ArgCase{"-s without value", {"-c", "tgx.cfg", "x", "-s"}, 1,
                "please specify enable/disable following -s\n", false},
        ArgCase{"-C is a case argument", {"-C", "tgx.cfg", "x"}, 1, "Please specify config file with -c\n", false},
        ArgCase{"-c as the last token", {"a", "b", "-c"}, 1, "please specify the config file following -c\n", false},
        ArgCase{"twenty case arguments", many(20), 0, "succeed", true},
        ArgCase{"twenty-one case arguments", many(21), 1, "Arguments for test too much\n", false},
        ArgCase{"missing config file", {"-c", "nofile.cfg", "x"}, 1, "There's no config file: nofile.cfg\n", false},
        ArgCase{"too long config path", {"-c", std::string(1024, 'c'), "x"}, 1, "There's no config file: ", false},
        ArgCase{"later -c wins", {"-c", "nofile.cfg", "-c", "tgx.cfg"}, 0, "succeed", true}),
    [](const ::testing::TestParamInfo<ArgCase> &info) {
        std::string name;
        for (const char *p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(Runner, ConfigurationValues)
{
    config("BOGUS", "DEFAULT");
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 1);
    EXPECT_NE(console.find("Unknown format: BOGUS\n"), std::string::npos);
    config(std::string(2000, 'F'), "DEFAULT"); // read only as far as the buffer, then refused
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 1);
    std::ofstream("tgx.cfg") << "Screen Width = 320\nnonsense\n";
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 1);
    EXPECT_NE(console.find("Unknown format: \n"), std::string::npos);

    config("R5G6B5", "LOCAL", 320, 200);
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", "frames=1"}), 0);
    EXPECT_NE(console.find("*WARN* Unsupport target surface pool: \"LOCAL\", use default value: "
                           "\"gcvPOOL_DEFAULT\"\n"), std::string::npos);
    std::string log = slurp("result/tgx2DDummy001.log");
    EXPECT_NE(log.find("\tscreen window width : 320\n\tscreen window height: 200\n"
                       "\tsurface format: gcvSURF_R5G6B5\n\tsurface pool: DEFAULT\n"), std::string::npos);
}

TEST_F(Runner, CaseNameFromThePath)
{
    ASSERT_EQ(mkdir("tgx.tests", 0755), 0);
    ASSERT_EQ(symlink(DUMMY_CASE, "tgx.tests/libtgx2DDummy001.so"), 0);
    EXPECT_EQ(run({"./tgx.tests/libtgx2DDummy001.so", "-c", "tgx.cfg"}), 0);
    EXPECT_TRUE(exists("result/tgx2DDummy001.log"));
    ASSERT_EQ(symlink(DUMMY_CASE, "libcase-x.so"), 0);
    EXPECT_EQ(run({"./libcase-x.so", "-c", "tgx.cfg"}), 2);
    EXPECT_NE(console.find("Invalid case name:./libcase-x.so. Should include string tgx*.so\n"),
              std::string::npos);
    EXPECT_EQ(run({"./libtgx-1.so", "-c", "tgx.cfg"}), 2);
    EXPECT_EQ(run({"./tgx-a", "-c", "tgx.cfg"}), 2); // the search ends with the path
    EXPECT_EQ(run({std::string(1100, 'a') + "tgx1.so", "-c", "tgx.cfg"}), 1);
}

TEST_F(Runner, LoadFailuresRunTeardownAndExitZero)
{
    EXPECT_EQ(run({"./libtgx2DMissing.so", "-c", "tgx.cfg"}), 0);
    EXPECT_NE(console.find("*ERROR* Failed to load: \"./libtgx2DMissing.so\"\nInitialize test failed\n"),
              std::string::npos);
    // A library without the entry point.
    ASSERT_EQ(symlink(ZAD_UTIL_LIB_AS_CASE, "libtgx2DNoEntry.so"), 0);
    EXPECT_EQ(run({"./libtgx2DNoEntry.so", "-c", "tgx.cfg"}), 0);
    EXPECT_NE(console.find("*ERROR* Failed to find: \"ZadCreateTestObject\" in "), std::string::npos);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST_F(Runner, FrameTwoOfFourFailingLeavesBitmapsZeroAndOne)
{
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", "frames=4", "fail=2"}), 0);
    EXPECT_EQ(bitmaps(), (std::vector<std::string>{"result/tgx2DDummy001_000.bmp",
                                                   "result/tgx2DDummy001_001.bmp"}));
    std::string err = slurp("result/tgx2DDummy001.err");
    EXPECT_NE(err.find(") failed:gcvSTATUS_INVALID_OBJECT\n"), std::string::npos) << err;
    EXPECT_EQ(err.rfind("Render(", 0), 0u) << err;
    EXPECT_NE(err.find("*ERROR* Rendering failed in frame 2!!!\n"), std::string::npos);
    EXPECT_NE(slurp("result/tgx2DDummy001.rlt").find("Rendering tgx2DDummy001 frame 2 ... failed\n"),
              std::string::npos);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST_F(Runner, FrameCountZeroOrOneRendersOneFrame)
{
    for (const char *n : {"frames=0", "frames=1"}) {
        EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", n}), 0);
        EXPECT_EQ(bitmaps().size(), 1u) << n;
        std::system("rm -rf result");
    }
}

TEST_F(Runner, SavingDisabledHandsTheCaseTheBitmapName)
{
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", "-s", "disable", "names", "frames=2"}), 0);
    EXPECT_TRUE(bitmaps().empty());
    std::string rlt = slurp("result/tgx2DDummy001.rlt");
    EXPECT_NE(rlt.find("saveFullName=result/tgx2DDummy001_000.bmp\n"), std::string::npos) << rlt;
    EXPECT_NE(rlt.find("saveFullName=result/tgx2DDummy001_001.bmp\n"), std::string::npos);
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", "names", "frames=1"}), 0);
    EXPECT_NE(slurp("result/tgx2DDummy001.rlt").find("saveFullName=(null)\n"), std::string::npos);
}

TEST_F(Runner, RefusedCaseRendersNothing)
{
    zad::testing::set_feature(gcvFEATURE_2D_YUV_BLIT, false);
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", "gate=56"}), 0);
    EXPECT_EQ(slurp("result/tgx2DDummy001.rlt"), "Dummy feature 56 is not supported.\n");
    EXPECT_EQ(slurp("result/tgx2DDummy001.err"), "");
    EXPECT_NE(console.find(std::string("*ERROR* Failed to create test object for ") + DUMMY_CASE +
                           "\nInitialize test failed\n"), std::string::npos);
    EXPECT_TRUE(bitmaps().empty());
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST_F(Runner, CreateFailingAfterTheLockReleasesTheTarget)
{
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg", "initfail"}), 0);
    EXPECT_NE(console.find(") failed:gcvSTATUS_INVALID_OBJECT\n"), std::string::npos);
    EXPECT_NE(console.find("Init("), std::string::npos);
    auto trace = zad::testing::trace();
    int locks = 0, unlocks = 0;
    for (auto &t : trace) {
        locks += t == "gcoSURF_Lock";
        unlocks += t == "gcoSURF_Unlock";
    }
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST_F(Runner, TargetFormatNeedsPe20UnlessItIsABasicOne)
{
    zad::testing::set_feature(gcvFEATURE_2DPE20, false);
    config("gcvSURF_R8G8B8A8", "DEFAULT");
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 0);
    EXPECT_NE(console.find("*ERROR* the target format 213 is not supported by the hardware.\n"
                           "Initialize test failed\n"), std::string::npos);
    for (auto &t : zad::testing::trace())
        EXPECT_NE(t, "gcoHAL_Get2DEngine");
    EXPECT_TRUE(bitmaps().empty());
    config("gcvSURF_X8R8G8B8", "DEFAULT");
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 0);
    EXPECT_EQ(bitmaps().size(), 2u);
}

TEST_F(Runner, TooManyMinorFeatureWordsFailTheChipCheck)
{
    zad::testing::set_minor_feature_count(11);
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 0);
    EXPECT_NE(slurp("result/tgx2DDummy001.log").find("*ERROR* no enough space for minor features\n"),
              std::string::npos);
    EXPECT_NE(console.find("*ERROR* Check chip info failed!\nInitialize test failed\n"), std::string::npos);
    EXPECT_TRUE(zad::testing::ledger().empty());
}

TEST_F(Runner, UnwritableResultDirectoryIsReported)
{
    std::ofstream("result") << "a file where the directory should be";
    EXPECT_EQ(run({DUMMY_CASE, "-c", "tgx.cfg"}), 0);
    EXPECT_NE(console.find("*ERROR* Failed to set up log\nInitialize test failed\n"), std::string::npos);
}

// The real program, with a fault injected at every counted call in turn: each run reports a
// failure (except where teardown ignores the failing call) and leaves nothing allocated.
TEST_F(Runner, FaultAtAnyCallEndsWithTheErrorLineAndAnEmptyLedger)
{
    // A small NV16 source so the source loader's calls are counted too.
    gcoSURF src = nullptr;
    ASSERT_EQ(gcoSURF_Construct(nullptr, 32, 16, 1, gcvSURF_BITMAP, gcvSURF_NV16, gcvPOOL_DEFAULT, &src), gcvSTATUS_OK);
    ASSERT_EQ(ZadSaveSurfaceToVimg(src, "src.vimg"), gcvSTATUS_OK);
    gcoSURF_Destroy(src);

    auto spawn = [&](const std::string &env) {
        std::string cmd = env + " " + RUNNER_EXE + " " + DUMMY_CASE +
                          " -c tgx.cfg frames=2 src=src.vimg > out.txt 2>&1";
        int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    };
    ASSERT_EQ(spawn("ZAD_TRACE=trace.txt ZAD_LEDGER=ledger.txt"), 0);
    ASSERT_EQ(slurp("ledger.txt"), "");
    std::vector<std::string> calls;
    std::istringstream trace(slurp("trace.txt"));
    for (std::string line; std::getline(trace, line);)
        if (line != "gcoHAL_IsFeatureAvailable" && line != "gcoOS_DebugStatus2Name")
            calls.push_back(line);
    ASSERT_GT(calls.size(), 30u);
    // Teardown ignores the results of these when they come after the frames.
    const std::set<std::string> ignored = {"gcoHAL_Commit", "gcoSURF_Destroy", "gcoHAL_UnmapMemory",
                                           "gcoHAL_Destroy", "gcoOS_Destroy"};
    for (size_t n = 1; n <= calls.size(); ++n) {
        std::system("rm -rf result ledger.txt");
        ASSERT_EQ(spawn("ZAD_LEDGER=ledger.txt ZAD_FAULT=" + std::to_string(n) + ":-3"), 0) << n;
        EXPECT_EQ(slurp("ledger.txt"), "") << "fault at call " << n << " (" << calls[n - 1] << ")";
        std::string out = slurp("out.txt") + slurp("result/tgx2DDummy001.err");
        bool reported = out.find("failed") != std::string::npos || out.find("*ERROR*") != std::string::npos;
        bool teardown = ignored.count(calls[n - 1]) && n + 8 > calls.size();
        EXPECT_TRUE(reported || teardown) << "fault at call " << n << " (" << calls[n - 1] << ")\n" << out;
    }
}

} // namespace
