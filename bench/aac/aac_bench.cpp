// Decode throughput of aac_decoder_test (its whole run: read, headers, libaacd, PCM file)
// against libfaad called directly on the same ADTS file, in the same run. The ratio of the two
// is printed at the end; the goal is at least 0.95.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <neaacdec.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "aac_streams.h"
#include "decoder_test.h"

namespace {

std::string g_clip;
size_t g_clip_bytes = 0;

// The program prints its progress; keep it off the benchmark's console.
class StdoutToNull {
public:
    StdoutToNull()
    {
        std::fflush(stdout);
        saved_ = ::dup(1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~StdoutToNull()
    {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }

private:
    int saved_;
};

void BM_ProgramDecode(benchmark::State &state)
{
    StdoutToNull quiet;
    std::string prog = "aac_decoder_test", out = "/dev/null";
    for (auto _ : state) {
        char *argv[] = {prog.data(), g_clip.data(), out.data(), nullptr};
        if (aac_decoder_test_main(3, argv) != 0)
            state.SkipWithError("aac_decoder_test failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_clip_bytes));
}

// What a caller of libfaad alone does: read the file, decode every frame, write 16-bit PCM.
void BM_LibfaadDecode(benchmark::State &state)
{
    std::vector<unsigned char> buf(g_clip_bytes);
    for (auto _ : state) {
        FILE *in = std::fopen(g_clip.c_str(), "rb");
        FILE *out = std::fopen("/dev/null", "wb");
        size_t n = std::fread(buf.data(), 1, buf.size(), in);
        NeAACDecHandle h = NeAACDecOpen();
        unsigned long rate;
        unsigned char channels;
        long pos = NeAACDecInit(h, buf.data(), n, &rate, &channels);
        if (pos < 0)
            state.SkipWithError("libfaad init failed");
        while (pos >= 0 && static_cast<size_t>(pos) < n) {
            NeAACDecFrameInfo fi;
            void *pcm = NeAACDecDecode(h, &fi, buf.data() + pos, n - static_cast<size_t>(pos));
            if (fi.error || fi.bytesconsumed == 0)
                break;
            std::fwrite(pcm, 2, fi.samples, out);
            pos += static_cast<long>(fi.bytesconsumed);
        }
        NeAACDecClose(h);
        std::fclose(out);
        std::fclose(in);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_clip_bytes));
}

BENCHMARK(BM_LibfaadDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramDecode)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions the median stands for the benchmark.
        for (const Run &r : runs) {
            const std::string &name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && !median_.count(name))
                time_[name] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                time_[name] = r.GetAdjustedRealTime();
                median_.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double faad = time_["BM_LibfaadDecode"], prog = time_["BM_ProgramDecode"];
        if (faad > 0 && prog > 0)
            std::printf("program/libfaad throughput ratio: %.3f (goal >= 0.95)\n", faad / prog);
    }

private:
    std::map<std::string, double> time_;
    std::set<std::string> median_;
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    char dir[] = "/tmp/aac_bench.XXXXXX";
    if (!::mkdtemp(dir))
        return 1;
    g_clip = std::string(dir) + "/clip.aac";
    aactest::encode_adts(g_clip, 2, 44100, 30.0);
    g_clip_bytes = aactest::read_file(g_clip).size();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    ::unlink(g_clip.c_str());
    ::rmdir(dir);
    return 0;
}
