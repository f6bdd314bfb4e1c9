// tgxRunTest2: loads one 2D case plug-in, brings up the 2D stack, renders the case's frames
// into the target surface and saves each one as a bitmap in "result".
#include "runner.h"

#include <gpu2d/zad_case.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr size_t kNameSize = 1024;   // case name, configuration path, format and pool names
constexpr size_t kPathSize = 1028;   // output paths
constexpr int kMaxCaseArguments = 20;

// Everything one run acquires. ResetState clears it with memset, so members must stay plain data.
// A null handle means "not acquired", which is how Teardown knows what to release after a start-up
// that stopped half way.
struct RunnerState {
    ZadTest *testObject;
    ZadRuntime runtime;
    char caseName[kNameSize];
    gctUINT32 frameNo;
    char casePath[kNameSize + 1];
    // Physical addresses and sizes come from the video memory query; a logical pointer is non-null
    // only while its area is mapped.
    gctUINT32 internalPhysical, internalSize, externalPhysical, externalSize;
    gctUINT32 contiguousPhysical, contiguousSize;
    gctPOINTER internalLogical, externalLogical, contiguousLogical;
    void *library;
};

RunnerState g;
// Keeps the first argument slot pointing at a valid string when the command line has no arguments
// for the case.
char g_emptyArgument[1] = "";
gctSTRING g_caseArguments[kMaxCaseArguments] = {g_emptyArgument};
char g_errorPath[kPathSize], g_resultPath[kPathSize], g_logPath[kPathSize];
// Becomes "result/" in SetupOutput; RunFrame puts the case name and frame number behind it.
char g_bitmapPrefix[kPathSize];
char g_bitmapName[kPathSize];
char g_configPath[kNameSize];

const char kUsage[] = "Usage: tgxRunTest2 gltTestCase.dll [-option value] [...]\noptions:\n"
                      "\ts\tenable/disable. Enable/disable target saving.\n"
                      "\tc\tThe config file.\n";

// Flushes after each message, so the text is out even if a later library or plug-in call ends the
// process. It also serves the start-up steps that run before the output channels are open.
__attribute__((format(printf, 1, 2))) void ConsolePrint(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stdout, format, ap);
    va_end(ap);
    std::fflush(stdout);
}

// Must run before anything else touches the state. The four output paths start as the bare
// directory name, and SetupOutput appends to them, so a second SetupOutput without this reset
// would extend paths that are already complete.
void ResetState()
{
    std::memset(&g, 0, sizeof g);
    for (auto &a : g_caseArguments)
        a = nullptr;
    g_caseArguments[0] = g_emptyArgument;
    for (char *p : {g_errorPath, g_resultPath, g_logPath, g_bitmapPrefix})
        std::strcpy(p, "result");
    g_configPath[0] = '\0';
    g_bitmapName[0] = '\0';
}

// Runs before ParseArguments, which overrides these values from the options and the configuration
// file. argv points at the runner's static array, whose used length is argc, here 0.
void SetDefaults(ZadRuntime &rt)
{
    std::memset(&rt, 0, sizeof rt);
    rt.width = 640;
    rt.height = 480;
    rt.format = gcvSURF_A8R8G8B8;
    rt.pool = gcvPOOL_DEFAULT;
    rt.argv = g_caseArguments;
    rt.saveTarget = gcvTRUE;
    rt.cleanTarget = gcvTRUE;
}

const char *PoolName(gcePOOL pool)
{
    switch (pool) {
    case gcvPOOL_DEFAULT: return "DEFAULT";
    case gcvPOOL_VIRTUAL: return "VIRTUAL";
    case gcvPOOL_SYSTEM: return "SYSTEM";
    default: return "Unknown Pool Type";
    }
}

// Reads a white-space-delimited word into a buffer of kNameSize; a longer word is consumed
// and reported as too long (returns -1), never copied past the buffer. "%1024s" takes at most
// 1024 characters, so a word that fills them all did not fit.
int ScanName(FILE *f, const char *pattern, char *out)
{
    char word[kNameSize + 1] = "";
    int n = std::fscanf(f, pattern, word);
    // Covers no match (0) and end of file (EOF, negative). Neither touches the output buffer, so
    // the caller's empty string stays.
    if (n != 1)
        return n;
    // The longest accepted word has 1023 characters, leaving room for the terminator. The rest of
    // a longer word is skipped up to white space, so the next pattern doesn't start in the middle
    // of it.
    if (std::strlen(word) >= kNameSize) {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r')
            ;
        return -1;
    }
    std::strcpy(out, word);
    return 1;
}

// The entries must come in the order width, height, format, pool: a failed match doesn't rewind
// the file, and characters matched before the mismatch stay consumed. A blank in a pattern matches
// any run of white space, line ends included. The format is required, whereas the other three fall
// back to a default.
bool ReadConfigFile(const char *path)
{
    FILE *f = std::fopen(path, "r");
    if (!f) {
        ConsolePrint("There's no config file: %s\n", path);
        return false;
    }
    int value;
    // When the entry doesn't match, the width from SetDefaults stays in force.
    if (std::fscanf(f, " Screen Width = %d ", &value) == 1)
        g.runtime.width = gctUINT(value);
    if (std::fscanf(f, " Screen Height = %d ", &value) == 1)
        g.runtime.height = gctUINT(value);

    char name[kNameSize] = "";
    // An over-long name is not a format we know.
    if (ScanName(f, " Surface Format = %1024s ", name) < 0)
        name[0] = '\0';
    gceSURF_FORMAT format = ZadQueryFormat(name);
    // The format decides how the target is made, so an unknown one ends the run instead of being
    // replaced; an unknown pool below only gives a warning.
    if (format == gcvSURF_UNKNOWN) {
        ConsolePrint("Unknown format: %s\n", name);
        std::fclose(f);
        return false;
    }
    g.runtime.format = format;

    char pool[kNameSize] = "";
    if (ScanName(f, " Surface Pool = %1024s ", pool) < 0)
        pool[0] = '\0';
    static const struct { const char *name; gcePOOL pool; } pools[] = {
        {"DEFAULT", gcvPOOL_DEFAULT}, {"VIRTUAL", gcvPOOL_VIRTUAL}, {"SYSTEM", gcvPOOL_SYSTEM}};
    bool found = false;
    for (auto &p : pools)
        if (!std::strcmp(pool, p.name)) {
            g.runtime.pool = p.pool;
            found = true;
            break;
        }
    if (!found) {
        ConsolePrint("*WARN* Unsupport target surface pool: \"%s\", use default value: "
                     "\"gcvPOOL_DEFAULT\"\n", pool);
        g.runtime.pool = gcvPOOL_DEFAULT;
    }
    std::fclose(f);
    return true;
}

// Matches exactly two characters, so "-c" and "/c" are options but "-config" goes to the case. The
// tests run left to right and stop at the terminator of a short token.
bool IsOption(const char *token, char letter)
{
    return (token[0] == '-' || token[0] == '/') && token[1] == letter && token[2] == '\0';
}

// Returns 0 when the run may go on and 1 otherwise. It reads argv[1] unchecked, which relies on
// the argument count test in tgxRunTest2Main. A bad option is noted and parsing goes on, so one
// run reports all option problems.
int ParseArguments(int argc, char **argv)
{
    g_configPath[0] = '\0';
    g.casePath[0] = '\0';
    // A plug-in path that does not fit is refused rather than cut.
    if (std::strlen(argv[1]) >= kNameSize)
        return 1;
    std::strcpy(g.casePath, argv[1]);

    // configTooLong only prevents a second message, since g_configPath stays empty in that case
    // too.
    bool problem = false, configTooLong = false;
    for (int i = 2; i < argc; ++i) {
        const char *t = argv[i];
        if (IsOption(t, 'c')) {
            if (i + 1 >= argc) {
                ConsolePrint("please specify the config file following -c\n");
                problem = true;
                continue;
            }
            // The next token is taken as the value whatever it looks like, even if it starts with
            // a dash. When -c is repeated, the last path that fits is the one read.
            const char *value = argv[++i];
            if (std::strlen(value) >= kNameSize) {
                // Too long for the path buffer: treated as a file that is not there.
                ConsolePrint("There's no config file: %s\n", value);
                configTooLong = problem = true;
                continue;
            }
            std::strcpy(g_configPath, value);
        } else if (IsOption(t, 's')) {
            if (i + 1 >= argc) {
                ConsolePrint("please specify enable/disable following -s\n");
                problem = true;
                continue;
            }
            const char *value = argv[++i];
            // Only the prefix is compared, so "enabled" counts as "enable".
            if (!std::strncmp(value, "enable", 6))
                g.runtime.saveTarget = gcvTRUE;
            else if (!std::strncmp(value, "disable", 7))
                g.runtime.saveTarget = gcvFALSE;
            else {
                ConsolePrint("please specify enable/disable following -s\n");
                problem = true;
            }
        } else if (g.runtime.argc >= kMaxCaseArguments) {
            ConsolePrint("Arguments for test too much\n");
            problem = true;
        } else {
            // Everything that is neither -c nor -s is passed on in order, unknown options
            // included. Only the pointers are stored; the strings stay those of the process. The
            // first one replaces the empty placeholder in slot 0.
            g_caseArguments[g.runtime.argc++] = argv[i];
        }
    }

    if (!g_configPath[0]) {
        if (!configTooLong)
            ConsolePrint("Please specify config file with -c\n");
        return 1;
    }
    // The file is read even after an option problem, so its own messages appear in the same run.
    bool read = ReadConfigFile(g_configPath);
    return (read && !problem) ? 0 : 1;
}

// The name becomes part of output file names, so separators, dots and dashes are refused. An empty
// string would pass, but the caller's candidates start with "tgx".
bool ValidName(const char *s)
{
    for (; *s; ++s) {
        char c = *s;
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// Takes the text from a "tgx" up to the next ".so" and accepts it if it is a plain name. For
// "/opt/tgx/libtgx2DCopy001.so" the first hit gives "tgx/libtgx2DCopy001", refused for its slash;
// the second gives "tgx2DCopy001".
bool MakeSimpleCaseName(const char *path)
{
    g.caseName[0] = '\0';
    const char *at = std::strstr(path, "tgx");
    while (at) {
        std::strncpy(g.caseName, at, kNameSize - 1);
        // strncpy writes no terminator when the source fills the whole count.
        g.caseName[kNameSize - 1] = '\0';
        // Cuts at the first ".so", so a version suffix such as ".so.1" goes as well.
        if (char *so = std::strstr(g.caseName, ".so"))
            *so = '\0';
        if (ValidName(g.caseName))
            return true;
        g.caseName[0] = '\0';
        // Next search starts four characters on; a "tgx" that ends the path ends the search.
        if (std::strlen(at) <= 4)
            break;
        at = std::strstr(at + 4, "tgx");
    }
    return false;
}

// Appends "/<name><ext>" to an output path buffer; false when it would not fit.
bool AppendPath(char *buffer, const char *name, const char *ext)
{
    // snprintf returns the length it needed without the terminator, so a result equal to the
    // remaining space is already too long. In that case the buffer holds a cut path and must not
    // be used.
    size_t used = std::strlen(buffer);
    int n = std::snprintf(buffer + used, kPathSize - used, "/%s%s", name, ext);
    return n >= 0 && size_t(n) < kPathSize - used;
}

// Turns the base directory into one file path per channel, such as result/tgx2DCopy001.err, and
// opens the channels. Files opened before a failure are left to Teardown, which closes the output.
bool SetupOutput(const char *caseName)
{
    struct { char *path; ZadOutputType channel; const char *ext; } outputs[] = {
        {g_errorPath, ZadOutputType_Error, ".err"},
        {g_resultPath, ZadOutputType_Result, ".rlt"},
        {g_logPath, ZadOutputType_Log, ".log"},
    };
    for (auto &o : outputs) {
        // The path is still the bare directory here, so mkdir has to come before AppendPath. Its
        // result is ignored because the directory usually exists, from the previous channel if not
        // from an earlier run.
        mkdir(o.path, 0755);
        if (!AppendPath(o.path, caseName, o.ext))
            return false;
        if (gcmIS_ERROR(ZadInitializeOutput(o.channel, o.path)))
            return false;
    }
    mkdir(g_bitmapPrefix, 0755);
    // With an empty name and extension this adds only the slash.
    if (!AppendPath(g_bitmapPrefix, "", ""))
        return false;
    // The longest bitmap name of a three-digit frame number must fit as well.
    return std::strlen(g_bitmapPrefix) + std::strlen(caseName) + std::strlen("_000.bmp") < kPathSize;
}

// Fills the chip fields of the runtime record and logs them. The negative codes tell the failing
// step apart, but Initialize only tests for a value below zero.
int QueryChipInfo(ZadRuntime &rt)
{
    gceSTATUS status = gcoHAL_QueryChipIdentity(rt.hal, &rt.ChipModel, &rt.ChipRevision,
                                                &rt.ChipFeatures, nullptr);
    if (gcmIS_ERROR(status)) {
        ZadOutput(ZadOutputType_Log, "*ERROR* Failed to query chip info (status = 0x%x)\n", unsigned(status));
        return -1;
    }
    status = gcoOS_ReadRegister(rt.os, 0x98, &rt.PatchRevision);
    if (gcmIS_ERROR(status)) {
        ZadOutput(ZadOutputType_Log, "*ERROR* Failed to read patch version (status = 0x%x)\n", unsigned(status));
        return -2;
    }
    ZadOutput(ZadOutputType_Log, "=================== Chip Information ==================\n");
    ZadOutput(ZadOutputType_Log, "Chip : GC%x\n", unsigned(rt.ChipModel));
    ZadOutput(ZadOutputType_Log, "Chip revision: 0x%08x\n", rt.ChipRevision);
    ZadOutput(ZadOutputType_Log, "Patch revision: 0x%08x\n", rt.PatchRevision);
    ZadOutput(ZadOutputType_Log, "Chip Features: 0x%08x\n", rt.ChipFeatures);
    // The first call, without an array, asks only for the count. It is compared with the ten words
    // of ChipMinorFeatures before the second call fills them.
    status = gcoHAL_QueryChipMinorFeatures(rt.hal, &rt.ChipMinorFeaturesNumber, nullptr);
    if (gcmIS_ERROR(status)) {
        ZadOutput(ZadOutputType_Log, "*ERROR* Failed to query minor feature count (status = 0x%x)\n", unsigned(status));
        return -2;
    }
    if (rt.ChipMinorFeaturesNumber > 10) {
        ZadOutput(ZadOutputType_Log, "*ERROR* no enough space for minor features\n");
        return -3;
    }
    status = gcoHAL_QueryChipMinorFeatures(rt.hal, &rt.ChipMinorFeaturesNumber, rt.ChipMinorFeatures);
    if (gcmIS_ERROR(status)) {
        ZadOutput(ZadOutputType_Log, "*ERROR* Failed to query minor features (status = 0x%x)\n", unsigned(status));
        return -4;
    }
    for (gctUINT32 i = 0; i < rt.ChipMinorFeaturesNumber; ++i)
        ZadOutput(ZadOutputType_Log, "Chip MinorFeatures%d: 0x%08x\n", int(i), rt.ChipMinorFeatures[i]);
    ZadOutput(ZadOutputType_Log, "=======================================================\n");
    return 0;
}

// Returns true only when another frame is due; both the normal end and a failure return false and
// stop the loop. The frame number advances only after a frame is rendered and, if asked for,
// saved. Because the count is tested afterwards, a case with frameCount 0 still gets one render
// call.
bool RunFrame()
{
    ZadRuntime &rt = g.runtime;
    const unsigned out = ZadOutputType_Result | ZadOutputType_Console;
    const unsigned err = ZadOutputType_Error | ZadOutputType_Console;
    if (g.testObject && g.testObject->render && rt.target) {
        ZadOutput(out, "Begin to render %s frame %d ...\n", g.caseName, int(g.frameNo));
        bool ok = true;
        // Clears the target to 0 so nothing of the previous frame shows through; a case whose
        // frames build on each other has to switch cleanTarget off.
        if (rt.cleanTarget && gcmIS_ERROR(Zad2DCleanSurface(rt.hal, rt.target, 0)))
            ok = false;
        if (ok) {
            // Gives names like result/tgx2DCopy001_000.bmp. Three digits are a minimum width:
            // frame 1000 takes four, one more than SetupOutput allowed for, so the length is
            // checked again.
            int n = std::snprintf(g_bitmapName, kPathSize, "%s%s_%03d.bmp", g_bitmapPrefix,
                                  g.caseName, int(g.frameNo));
            ok = n >= 0 && size_t(n) < kPathSize;
        }
        if (ok) {
            // The case gets the file name only when the runner doesn't save the target itself;
            // otherwise the pointer is null.
            rt.saveFullName = rt.saveTarget ? nullptr : g_bitmapName;
            // Only gcvTRUE counts as success; any other non-zero value is treated as a failed
            // frame.
            if (g.testObject->render(g.testObject, g.frameNo) == gcvTRUE) {
                ZadOutput(out, "Rendering %s frame %d ... succeed\n", g.caseName, int(g.frameNo));
                if (rt.saveTarget && !ZadSaveSurface2DIB(rt.target, g_bitmapName)) {
                    ZadOutput(err, "*ERROR* Failed to save bmp file: %s\n", g_bitmapName);
                } else {
                    ++g.frameNo;
                    return g.frameNo < g.testObject->frameCount;
                }
            } else {
                ZadOutput(out, "Rendering %s frame %d ... failed\n", g.caseName, int(g.frameNo));
            }
        }
    }
    // Reached by each failure above: no render function or target, a failed clear, a name that is
    // too long, a failed render or a failed save.
    ZadOutput(err, "*ERROR* Rendering failed in frame %d!!!\n", int(g.frameNo));
    return false;
}

// Releases in reverse order of dependency and checks each handle, so it also works after
// Initialize stopped at any step.
void Teardown()
{
    ZadRuntime &rt = g.runtime;
    // The destroy function is code inside the plug-in, so it has to run before dlclose unmaps the
    // library. It also needs the target and the HAL, which are still alive here.
    if (g.testObject && g.testObject->destroy)
        g.testObject->destroy(g.testObject);
    g.testObject = nullptr;
    if (g.library)
        dlclose(g.library);
    g.library = nullptr;
    // Stalls until submitted work is done, so the hardware no longer uses the target when it is
    // destroyed.
    if (rt.hal)
        gcoHAL_Commit(rt.hal, gcvTRUE);
    if (rt.target)
        gcoSURF_Destroy(rt.target);
    rt.target = nullptr;
    // A non-null pointer implies that the HAL exists, since only gcoHAL_MapMemory sets it. The
    // unmapping must come before the HAL is destroyed.
    if (g.internalLogical)
        gcoHAL_UnmapMemory(rt.hal, g.internalPhysical, g.internalSize, g.internalLogical);
    if (g.externalLogical)
        gcoHAL_UnmapMemory(rt.hal, g.externalPhysical, g.externalSize, g.externalLogical);
    if (g.contiguousLogical)
        gcoHAL_UnmapMemory(rt.hal, g.contiguousPhysical, g.contiguousSize, g.contiguousLogical);
    g.internalLogical = g.externalLogical = g.contiguousLogical = nullptr;
    if (rt.hal) {
        gcoHAL_Commit(rt.hal, gcvTRUE);
        gcoHAL_Destroy(rt.hal);
    }
    rt.hal = nullptr;
    if (rt.os)
        gcoOS_Destroy(rt.os);
    rt.os = nullptr;
    // Comes last because the release steps above, the case's own included, may still write
    // messages.
    ZadFinalizeOutput();
}

// The target formats accepted when the chip lacks the 2DPE20 feature; with the feature this list
// is not consulted.
bool FormatWithoutPe20(gceSURF_FORMAT f)
{
    switch (f) {
    case gcvSURF_X4R4G4B4: case gcvSURF_A4R4G4B4: case gcvSURF_X1R5G5B5:
    case gcvSURF_A1R5G5B5: case gcvSURF_R5G6B5: case gcvSURF_X8R8G8B8: case gcvSURF_A8R8G8B8:
        return true;
    default:
        return false;
    }
}

// Start-up steps 6 to 20; false after a failure message.
bool Initialize()
{
    ZadRuntime &rt = g.runtime;
    gceSTATUS status;
    // A path without a slash is looked up in the library search path, not in the current
    // directory. The plug-in and its entry point are checked first, before output files are
    // created or the hardware is opened.
    g.library = dlopen(g.casePath, RTLD_LAZY);
    if (!g.library) {
        ConsolePrint("*ERROR* Failed to load: \"%s\"\n", g.casePath);
        return false;
    }
    auto create = reinterpret_cast<PZadCreateTestObject>(dlsym(g.library, "ZadCreateTestObject"));
    if (!create) {
        ConsolePrint("*ERROR* Failed to find: \"ZadCreateTestObject\" in %s\n", g.casePath);
        return false;
    }
    if (!SetupOutput(g.caseName)) {
        ConsolePrint("*ERROR* Failed to set up log\n");
        return false;
    }
    if (gcmIS_ERROR(status = gcoOS_Construct(nullptr, &rt.os))) {
        ConsolePrint("*ERROR* Failed to construct OS object (status = %d)\n", int(status));
        return false;
    }
    if (gcmIS_ERROR(status = gcoHAL_Construct(nullptr, rt.os, &rt.hal))) {
        ConsolePrint("*ERROR* Failed to construct TGX object (status = %d)\n", int(status));
        return false;
    }
    // The query answers with a status, so it is compared with gcvSTATUS_TRUE rather than used as a
    // boolean. Testing here refuses an unsupported format before any memory is mapped or the
    // target is made.
    if (gcoHAL_IsFeatureAvailable(rt.hal, gcvFEATURE_2DPE20) != gcvSTATUS_TRUE &&
        !FormatWithoutPe20(rt.format)) {
        ConsolePrint("*ERROR* the target format %d is not supported by the hardware.\n", int(rt.format));
        return false;
    }
    if (gcmIS_ERROR(status = gcoHAL_QueryVideoMemory(rt.hal, &g.internalPhysical, &g.internalSize,
                                                     &g.externalPhysical, &g.externalSize,
                                                     &g.contiguousPhysical, &g.contiguousSize))) {
        ConsolePrint("gcoHAL_QueryVideoMemory failed %d.", int(status));
        return false;
    }
    // Each entry points at the matching field in g, so an area mapped here is visible to Teardown
    // even if a later one fails.
    struct { gctUINT32 phys, size; gctPOINTER *logical; } areas[] = {
        {g.internalPhysical, g.internalSize, &g.internalLogical},
        {g.externalPhysical, g.externalSize, &g.externalLogical},
        {g.contiguousPhysical, g.contiguousSize, &g.contiguousLogical},
    };
    for (auto &a : areas) {
        // An area of size zero doesn't exist on this board; its pointer stays null and Teardown
        // skips it.
        if (!a.size)
            continue;
        if (gcmIS_ERROR(status = gcoHAL_MapMemory(rt.hal, a.phys, a.size, a.logical))) {
            *a.logical = nullptr;
            ConsolePrint("gcoHAL_MapMemory failed %d.", int(status));
            return false;
        }
    }
    if (gcmIS_ERROR(status = gcoHAL_Get2DEngine(rt.hal, &rt.engine2d))) {
        ConsolePrint("*ERROR* Failed to get 2D engine object (status = %d)\n", int(status));
        return false;
    }
    if (gcmIS_ERROR(status = gcoSURF_Construct(rt.hal, rt.width, rt.height, 1, gcvSURF_BITMAP,
                                               rt.format, rt.pool, &rt.target))) {
        // Keeps Teardown from destroying a surface that was never made.
        rt.target = nullptr;
        ConsolePrint("*ERROR* Failed to construct SURFACE object (status = %d)\n", int(status));
        return false;
    }
    rt.pe20 = gcoHAL_IsFeatureAvailable(rt.hal, gcvFEATURE_2DPE20) == gcvSTATUS_TRUE;
    rt.fullDFB = gcoHAL_IsFeatureAvailable(rt.hal, gcvFEATURE_FULL_DIRECTFB) == gcvSTATUS_TRUE;
    if (QueryChipInfo(rt) < 0) {
        ConsolePrint("*ERROR* Check chip info failed!\n");
        return false;
    }
    ZadOutput(ZadOutputType_Log, "\tTGX Test Framework Version 3.1 \n");
    ZadOutput(ZadOutputType_Log,
              "===================== Test Config =====================\n"
              "\tscreen window width : %d\n\tscreen window height: %d\n\tsurface format: %s\n"
              "\tsurface pool: %s\n=======================================================\n",
              int(rt.width), int(rt.height), ZadQueryFormatStr(rt.format), PoolName(rt.pool));
    // The case is created last, when target, engine, feature flags and chip data are all in the
    // runtime record it receives.
    g.testObject = create(&rt);
    if (!g.testObject) {
        ConsolePrint("*ERROR* Failed to create test object for %s\n", g.casePath);
        return false;
    }
    // The text goes through "%s" so that a percent sign in a description is printed, not taken as
    // a conversion.
    if (g.testObject->description)
        ZadOutput(ZadOutputType_Log, "%s", g.testObject->description);
    return true;
}

} // namespace

// Returns -1 for too few arguments, 1 for bad options or configuration and 2 for an unusable case
// name. After that the result is 0 even if Initialize or a frame failed; such failures show only
// in the messages and output files.
int tgxRunTest2Main(int argc, char **argv)
{
    ResetState();
    // The shortest usable command has four entries: program, plug-in, -c and the configuration
    // file.
    if (argc <= 3) {
        ConsolePrint("The parameters are too less!!!");
        ConsolePrint("%s", kUsage);
        return -1;
    }
    for (int i = 0; i < argc; ++i)
        ConsolePrint("%s ", argv[i]);
    ConsolePrint("\n");
    SetDefaults(g.runtime);
    if (ParseArguments(argc, argv) != 0) {
        ConsolePrint("%s", kUsage);
        return 1;
    }
    if (!MakeSimpleCaseName(g.casePath)) {
        ConsolePrint("Invalid case name:%s. Should include string tgx*.so\n", g.casePath);
        return 2;
    }
    // Teardown follows on both branches, because a failed Initialize leaves what it had acquired
    // in g.
    if (Initialize()) {
        while (RunFrame())
            ;
    } else {
        ConsolePrint("Initialize test failed\n");
    }
    Teardown();
    return 0;
}
