// aac_decoder_test's refusals and error paths: the texts it prints and its exit status.
#include <gtest/gtest.h>

#include "program.h"

using namespace aactest;

namespace {

std::string edge_file(const std::string &name)
{
    auto make = [&](const std::string &p) {
        if (name == "notaac.bin") {
            std::string text = "this is plain text, not audio\n";
            write_file(p, Bytes(text.begin(), text.end()));
        } else if (name == "empty.bin") {
            write_file(p, {});
        } else if (name == "len4616.aac" || name == "len4615.aac") {
            // One header announcing the frame length, followed by that much payload.
            int length = name == "len4616.aac" ? 4616 : 4615;
            Bytes s = read_file(clip("stereo44.aac"));
            s.resize(7);
            s[3] = static_cast<uint8_t>((s[3] & 0xFC) | (length >> 11));
            s[4] = static_cast<uint8_t>(length >> 3);
            s[5] = static_cast<uint8_t>((s[5] & 0x1F) | ((length & 7) << 5));
            s.resize(static_cast<size_t>(length), 0);
            write_file(p, s);
        } else if (name == "max.aac" || name == "over.aac") {
            Bytes s = read_file(clip("stereo44.aac"));
            s.resize(kInputBufferSize + (name == "over.aac"), 0);
            write_file(p, s);
        } else if (name == "damaged.aac") {
            Bytes s = read_file(clip("stereo44.aac"));
            AdtsFrame f = split_adts(s)[5];
            std::fill(s.begin() + static_cast<long>(f.offset + 7),
                      s.begin() + static_cast<long>(f.offset + f.length), 0xFF);
            write_file(p, s);
        } else if (name == "adif_main.aac") {
            // No copyright id, variable rate: the object type sits at bits 67-68.
            Bytes s = make_adif(read_file(clip("stereo44.aac")), AdifOptions{false, 1, ""});
            s[8] &= 0xE7;
            write_file(p, s);
        } else {
            throw std::runtime_error("no edge file " + name);
        }
    };
    return cached(kDataDir, name, make);
}

const std::string kUsage =
    std::string("Usage: ") + AAC_DECODER_TEST_PATH + " <infile> <outfile> <output bits per sample>\n";

struct Case {
    const char *name;
    std::vector<std::string> args;  // after the program name; "@x" is the test stream x
    int status;
    std::vector<std::string> texts;
};

std::string arg(const std::string &a)
{
    if (a.rfind("@", 0) != 0)
        return a;
    std::string n = a.substr(1);
    return n == "surround.aac" ? clip(n) : edge_file(n);
}

TEST(Errors, TextsAndExitStatus)
{
    const std::string missing = kDataDir + "/no-such-file.aac";
    const Case cases[] = {
        {"no arguments", {}, 1, {kUsage}},
        {"one argument", {"in.aac"}, 1, {kUsage}},
        {"8 bits", {"in.aac", "out.pcm", "8"}, 1, {kUsage + "<output bits per sample> is 16 or 24\n"}},
        {"missing input", {missing, "/dev/null"}, 1, {"Couldn't open input file " + missing + "\n"}},
        {"unwritable output", {"@notaac.bin", "/no-such-dir/out.pcm"}, 1,
         {"Couldn't open output file /no-such-dir/out.pcm\n"}},
        {"not AAC", {"@notaac.bin", "/dev/null"}, 1, {"InputFile is not AAC\n"}},
        {"empty file", {"@empty.bin", "/dev/null"}, 1, {"InputFile is not AAC\n"}},
        {"frame length 4616", {"@len4616.aac", "/dev/null"}, 1, {"ADTS Header ERROR!\n"}},
        {"one byte too big", {"@over.aac", "/dev/null"}, 1,
         {"Application Error: InputFileSize > InputBufferSize\n",
          "Application Error: \nInputFileSize=11059201 \nInputBufferSize=11059200\n"}},
        {"ADIF main profile", {"@adif_main.aac", "/dev/null"}, 1,
         {"ADIF header error: object type is not LC\n"}},
        {"5.1 refused", {"@surround.aac", "/dev/null"}, 0,
         {"next frame maybe error huffman!\n\nError Channel suppport : Only two channels are supported\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {AAC_DECODER_TEST_PATH};
        for (const std::string &a : c.args)
            argv.push_back(arg(a));
        RunResult r = run(argv);
        EXPECT_EQ(r.status, c.status) << r.output;
        for (const std::string &t : c.texts)
            EXPECT_NE(r.output.find(t), std::string::npos) << "missing: " << t << "\nin:\n" << r.output;
    }
}

// Names longer than the program's buffers end it with status 21; a refused output name leaves
// no file behind. 127 and 119 characters still fit.
TEST(Errors, OverlongFileNames)
{
    std::string in = clip("stereo44.aac");
    auto named = [](size_t length) {
        std::string base = kDataDir + "/" + std::to_string(::getpid()) + "-";
        return base + std::string(length - base.size() - 4, 'n') + ".pcm";
    };
    std::string long_in = "/" + std::string(127, 'i');
    EXPECT_EQ(run({AAC_DECODER_TEST_PATH, long_in, named(119)}).status, 21);
    EXPECT_EQ(run({AAC_DECODER_TEST_PATH, long_in.substr(1), named(119)}).status, 1);  // 127: fits

    std::string out120 = named(120);
    EXPECT_EQ(run({AAC_DECODER_TEST_PATH, in, out120}).status, 21);
    EXPECT_FALSE(file_exists(out120));

    std::string out119 = named(119);
    EXPECT_EQ(run({AAC_DECODER_TEST_PATH, in, out119}).status, 0);
    EXPECT_TRUE(file_exists(out119));
    ::unlink(out119.c_str());
}

// A file of exactly the input buffer's size is taken whole: the clip decodes, and the zero
// padding behind it ends the run with the sync error (the bit reader stays inside the file).
TEST(Errors, FileOfExactlyBufferSizeIsAccepted)
{
    Decoded d = decode(edge_file("max.aac"));
    EXPECT_EQ(d.run.output.find("Application Error"), std::string::npos);
    EXPECT_NE(d.run.output.find("ADTS sync word not found\n"), std::string::npos) << d.run.output;
    EXPECT_EQ(d.run.status, 1);
    EXPECT_EQ(d.pcm, decode(clip("stereo44.aac")).pcm);
}

// A payload of exactly one window is not an ADTS header error.
TEST(Errors, PayloadOfOneWindowIsAccepted)
{
    RunResult r = run({AAC_DECODER_TEST_PATH, edge_file("len4615.aac"), "/dev/null"});
    EXPECT_EQ(r.output.find("ADTS Header ERROR!"), std::string::npos) << r.output;
    EXPECT_EQ(r.status, 0) << r.output;
}

// On ADTS a frame that fails to decode is reported and skipped; the frames after it decode.
TEST(Errors, DamagedAdtsFrameIsSkipped)
{
    Decoded d = decode(edge_file("damaged.aac"));
    EXPECT_EQ(d.run.status, 0) << d.run.output;
    EXPECT_NE(d.run.output.find("next frame maybe error huffman!\n"), std::string::npos) << d.run.output;
    Bytes whole = decode(clip("stereo44.aac")).pcm;
    EXPECT_LT(d.pcm.size(), whole.size());
    EXPECT_GE(d.pcm.size(), whole.size() - 2 * 4096);
    // The frames before the damage are untouched.
    EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 4 * 4096, d.pcm.begin()));
}

}  // namespace
