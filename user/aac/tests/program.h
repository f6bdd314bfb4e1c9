// Shared by the program's tests: the test streams (made once per build tree, on first use) and
// a run of aac_decoder_test.
#pragma once

#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "aac_streams.h"

namespace aactest {

inline const std::string kDataDir = AAC_TEST_DATA_DIR;
constexpr size_t kInputBufferSize = 11059200;

// The named test stream, made on first use.
inline std::string clip(const std::string &name);

// Returns a function that makes the file at a given path; nothing is encoded until it is called.
// The name must match exactly, and an unknown one throws.
inline std::function<void(const std::string &)> recipe(const std::string &name)
{
    using Make = std::function<void(const std::string &)>;
    // Captured by value, because the returned function outlives this call and its parameters.
    auto adts = [](int ch, int rate, double seconds) -> Make {
        return [=](const std::string &p) { encode_adts(p, ch, rate, seconds); };
    };
    // The source stream is fetched through clip only when the recipe runs, which makes that file
    // first if needed. The sources named below are all encoded directly, so the recursion ends
    // after one step.
    auto derived = [](const std::string &from, std::function<Bytes(const Bytes &)> rewrite) -> Make {
        return [=](const std::string &p) { write_file(p, rewrite(read_file(clip(from)))); };
    };
    if (name == "stereo44.aac")
        return adts(2, 44100, 1.0);
    if (name == "mono48.aac")
        return adts(1, 48000, 1.0);
    if (name == "stereo48.aac")
        return adts(2, 48000, 1.0);
    if (name == "mono44.aac")
        return adts(1, 44100, 1.0);
    if (name == "surround.aac")
        return adts(6, 48000, 0.5);
    if (name == "crc44.aac")
        return derived("stereo44.aac", [](const Bytes &s) { return add_crc(s); });
    if (name == "adif44.aac")
        return derived("stereo44.aac", [](const Bytes &s) { return make_adif(s, AdifOptions{}); });
    if (name == "adif48m.aac")
        return derived("mono48.aac", [](const Bytes &s) { return make_adif(s, AdifOptions{false, 1, ""}); });
    if (name == "trunc44.aac")
        return derived("stereo44.aac", [](const Bytes &s) {
            // Keeps every frame but the last whole, and half of the last one: with a length of
            // 301, its first 150 bytes stay. The stream must hold at least one frame for back() to
            // be valid.
            AdtsFrame last = split_adts(s).back();
            return Bytes(s.begin(), s.begin() + static_cast<long>(last.offset + last.length / 2));
        });
    throw std::runtime_error("no recipe for " + name);
}

inline std::string clip(const std::string &name)
{
    // The recipe is looked up before cached is entered, so an unknown name throws even if such a
    // file exists.
    return cached(kDataDir, name, recipe(name));
}

inline std::string scratch(const std::string &name)
{
    // The process id keeps test processes running side by side from overwriting each other's
    // files. Within one process the same name gives the same path.
    return kDataDir + "/" + std::to_string(::getpid()) + "." + name;
}

// has_output tells a run that wrote an empty file from one that wrote none, since pcm is empty in
// both.
struct Decoded {
    RunResult run;
    Bytes pcm;
    bool has_output = false;
};

inline Decoded decode(const std::string &in, const std::string &bits = "")
{
    std::string out = scratch("out.pcm");
    std::vector<std::string> argv = {AAC_DECODER_TEST_PATH, in, out};
    if (!bits.empty())
        argv.push_back(bits);
    Decoded d;
    d.run = run(argv);
    // The file is deleted once read. The path is the same for each call in a process, so a
    // leftover would pass for the output of a later run that wrote nothing.
    if ((d.has_output = file_exists(out))) {
        d.pcm = read_file(out);
        ::unlink(out.c_str());
    }
    return d;
}

}  // namespace aactest
