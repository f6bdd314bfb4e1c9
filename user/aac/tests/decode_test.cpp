// aac_decoder_test on real streams: its PCM against the faad CLI (bit-exact) and ffmpeg (SNR).
#include <gtest/gtest.h>

#include "program.h"

using namespace aactest;

namespace {

class EveryStream : public testing::TestWithParam<const char *> {};

// 16 and 24 bits, bit-exact with faad's raw output for the same file.
TEST_P(EveryStream, PcmEqualsFaad)
{
    std::string in = clip(GetParam());
    Decoded d16 = decode(in);
    ASSERT_EQ(d16.run.status, 0) << d16.run.output;
    EXPECT_EQ(d16.run.output.find("error"), std::string::npos) << d16.run.output;
    ASSERT_GT(d16.pcm.size(), 20000u);
    EXPECT_EQ(d16.pcm, faad_pcm(in, 16));

    Decoded d24 = decode(in, "24");
    ASSERT_EQ(d24.run.status, 0) << d24.run.output;
    EXPECT_EQ(d24.pcm.size() * 2, d16.pcm.size() * 3);
    EXPECT_EQ(d24.pcm, faad_pcm(in, 24));
}

INSTANTIATE_TEST_SUITE_P(Streams, EveryStream,
                         testing::Values("stereo44.aac", "mono48.aac", "stereo48.aac", "mono44.aac",
                                         "crc44.aac", "adif44.aac", "adif48m.aac", "trunc44.aac"),
                         [](const auto &info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

struct ClipCase {
    const char *name;
    int channels;
};
void PrintTo(const ClipCase &c, std::ostream *os)
{
    *os << c.name;
}

class AdtsClip : public testing::TestWithParam<ClipCase> {};

// ffmpeg decodes in floating point and keeps the first frame that libfaad withholds, so the
// comparison is shifted by one frame and allowed rounding noise. libfaad (and so the faad CLI
// and this program) writes a mono stream as two equal channels; ffmpeg writes one.
TEST_P(AdtsClip, AgreesWithFfmpeg)
{
    auto [name, channels] = GetParam();
    std::string in = clip(name);
    Decoded d = decode(in);
    ASSERT_EQ(d.run.status, 0) << d.run.output;
    std::vector<int16_t> ours = as_s16(d.pcm);
    if (channels == 1) {
        std::vector<int16_t> left;
        for (size_t i = 0; i + 1 < ours.size(); i += 2) {
            ASSERT_EQ(ours[i], ours[i + 1]) << "sample " << i;
            left.push_back(ours[i]);
        }
        ours = left;
    }
    std::vector<int16_t> ref = as_s16(ffmpeg_pcm(in));
    ASSERT_EQ(ours.size() + 1024u * channels, ref.size());
    EXPECT_GT(snr_db(ours, ref, 1024u * channels), 50.0);
}

INSTANTIATE_TEST_SUITE_P(Clips, AdtsClip,
                         testing::Values(ClipCase{"stereo44.aac", 2}, ClipCase{"mono48.aac", 1},
                                         ClipCase{"stereo48.aac", 2}, ClipCase{"mono44.aac", 1}),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

// The CRC and ADIF rewrites carry the same raw blocks: the same audio must come out.
TEST(Containers, CrcAndAdifDecodeLikePlainAdts)
{
    Bytes plain = decode(clip("stereo44.aac")).pcm;
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(decode(clip("crc44.aac")).pcm, plain);
    EXPECT_EQ(decode(clip("adif44.aac")).pcm, plain);
    EXPECT_EQ(decode(clip("adif48m.aac")).pcm, decode(clip("mono48.aac")).pcm);
}

// The partial last frame ends the stream quietly: "End of Input", no error, every whole frame.
TEST(Containers, TruncatedLastFrameEndsInput)
{
    Decoded d = decode(clip("trunc44.aac"));
    EXPECT_EQ(d.run.status, 0);
    EXPECT_NE(d.run.output.find("End of Input\n"), std::string::npos) << d.run.output;
    EXPECT_EQ(d.run.output.find("next frame maybe error huffman!"), std::string::npos);
    Bytes whole = decode(clip("stereo44.aac")).pcm;
    EXPECT_EQ(d.pcm.size(), whole.size() - 4096);
    EXPECT_TRUE(std::equal(d.pcm.begin(), d.pcm.end(), whole.begin()));
}

TEST(Console, PrintsTheRunsMilestones)
{
    std::string in = clip("stereo44.aac");
    Decoded d = decode(in);
    const std::string &o = d.run.output;
    for (const std::string &line : {std::string("libaacd"), std::string("\nsize of struct = 4\n"),
                                    std::string(" Initializing decoder..Done\n"),
                                    " Decoding " + in + "\n"})
        EXPECT_NE(o.find(line), std::string::npos) << line << " in\n" << o;
}

}  // namespace
