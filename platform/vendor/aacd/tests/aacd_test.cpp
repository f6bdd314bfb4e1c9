// libaacd's four calls, driven directly with raw blocks cut from ffmpeg-encoded ADTS streams.
#include <gtest/gtest.h>

#include <aacd/aacd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "aac_streams.h"

using namespace aactest;

namespace {

const std::string kDataDir = AAC_TEST_DATA_DIR;

std::string stereo44()
{
    return cached(kDataDir, "stereo44.aac", [](const std::string &p) { encode_adts(p, 2, 44100, 1.0); });
}

// A decoder set up the way a caller must: chunk table, zeroed aligned chunks, init.
struct Decoder {
    aacd_config config{};
    std::vector<std::vector<uint8_t>> memory;
    aacd_stream_header header{};
    aacd_frame_info info{};
    std::vector<int32_t> pcm = std::vector<int32_t>(AACD_PCM_BUFFER_SAMPLES);

    explicit Decoder(int bits = 16, int bitstream = AACD_BITSTREAM_ADTS)
    {
        EXPECT_EQ(aacd_query_dec_mem(&config), AACD_OK);
        for (int i = 0; i < config.num_chunks; i++) {
            memory.emplace_back(config.chunks[i].size + 3);
            auto a = (reinterpret_cast<uintptr_t>(memory.back().data()) + 3) & ~uintptr_t{3};
            config.chunks[i].base = reinterpret_cast<void *>(a);
        }
        config.output_bits = bits;
        EXPECT_EQ(aacd_decoder_init(&config), AACD_OK);
        config.stream_header = &header;
        config.bitstream_type = bitstream;
    }

    int32_t status() const { return *config.status; }

    // Fills the ADTS form of the header from a frame the way the program does.
    void set_adts_header(const Bytes &s, const AdtsFrame &f)
    {
        const uint8_t *h = s.data() + f.offset;
        header = aacd_stream_header{};
        header.sf_index = (h[2] >> 2) & 0xF;
        header.channel_config = ((h[2] & 1) << 2) | (h[3] >> 6);
        header.protection_absent = h[1] & 1;
        header.payload_length = static_cast<int32_t>(f.length) - 7;
    }

    int32_t decode(const uint8_t *in, size_t len)
    {
        return aacd_decode_frame(&config, &info, pcm.data(), in, static_cast<int32_t>(len));
    }
};

// libfaad's own ADTS decoding of the same stream, as the faad CLI writes it.
Bytes reference_pcm(const std::string &path, int bits)
{
    return faad_pcm(path, bits);
}

void append_pcm(Bytes &out, const Decoder &d, int bits)
{
    for (int i = 0; i < d.info.frame_length * d.info.channels; i++)
        for (int b = 0; b < bits / 8; b++)
            out.push_back(static_cast<uint8_t>(d.pcm[i] >> (8 * b)));
}

}  // namespace

TEST(AacdMemory, ChunkTableAndInit)
{
    aacd_config config{};
    ASSERT_EQ(aacd_query_dec_mem(&config), AACD_OK);
    ASSERT_EQ(config.num_chunks, 2);
    EXPECT_EQ(config.chunks[0].type, AACD_MEM_FAST);
    EXPECT_EQ(config.chunks[1].type, AACD_MEM_SLOW);
    EXPECT_GT(config.chunks[0].size, 0);
    EXPECT_GE(config.chunks[1].size, AACD_MAX_INPUT_BYTES);

    // A chunk without memory is refused.
    EXPECT_EQ(aacd_decoder_init(&config), AACD_ERR_INIT);
    EXPECT_EQ(config.status, nullptr);

    Decoder d;
    ASSERT_NE(d.config.status, nullptr);
    EXPECT_EQ(d.status(), AACD_STATUS_IDLE);
    EXPECT_NE(std::strstr(aacd_decode_versionInfo(), "libaacd"), nullptr);
}

// Every frame of a stream, 16 and 24 bits: the PCM is libfaad's, the status walks from idle
// through the silent first frame to running, and each call consumes exactly the raw block.
TEST(AacdDecode, FramesMatchReferenceAndReportConsumedBits)
{
    std::string path = stereo44();
    Bytes s = read_file(path);
    std::vector<AdtsFrame> frames = split_adts(s);
    ASSERT_GT(frames.size(), 10u);
    for (int bits : {16, 24}) {
        SCOPED_TRACE(bits);
        Decoder d(bits);
        Bytes out;
        for (size_t i = 0; i < frames.size(); i++) {
            const AdtsFrame &f = frames[i];
            d.set_adts_header(s, f);
            ASSERT_EQ(d.decode(s.data() + f.offset + 7, f.length - 7), AACD_OK) << "frame " << i;
            EXPECT_EQ(d.info.bits_consumed, static_cast<int32_t>(f.length - 7) * 8);
            if (i == 0) {
                EXPECT_EQ(d.status(), AACD_STATUS_STARTED);
                EXPECT_EQ(d.info.frame_length, 0);
            } else {
                EXPECT_EQ(d.status(), AACD_STATUS_RUNNING);
                EXPECT_EQ(d.info.frame_length, 1024);
                EXPECT_EQ(d.info.channels, 2);
                EXPECT_EQ(d.info.sample_rate, 44100);
            }
            append_pcm(out, d, bits);
        }
        EXPECT_EQ(out, reference_pcm(path, bits));
    }
}

// A protected frame's window runs 2 bytes into the next frame; only the raw block is used.
TEST(AacdDecode, CrcFrameConsumesOnlyTheRawBlock)
{
    Bytes s = add_crc(read_file(stereo44()));
    std::vector<AdtsFrame> frames = split_adts(s);
    Decoder d;
    for (size_t i = 0; i + 1 < frames.size(); i++) {
        const AdtsFrame &f = frames[i];
        ASSERT_EQ(f.header_bytes, 9u);
        d.set_adts_header(s, f);
        ASSERT_EQ(d.decode(s.data() + f.offset + 9, f.length - 7), AACD_OK);
        EXPECT_EQ(d.info.bits_consumed, static_cast<int32_t>(f.length - 9) * 8);
    }
}

struct HeaderCase {
    const char *name;
    int bits;
    int bitstream;
    int32_t channel_config;
    int32_t sf_index;
    int32_t expect;
};

// Refused configurations: each comes back with its code, the error status, and (ADTS) the
// whole raw block skipped so the caller finds the next header.
TEST(AacdErrors, RefusedConfigurations)
{
    const HeaderCase cases[] = {
        {"pcm 8 bits", 8, AACD_BITSTREAM_ADTS, 2, 4, AACD_ERR_PCM_FORMAT},
        {"5.1", 16, AACD_BITSTREAM_ADTS, 6, 4, AACD_ERR_CHANNELS},
        {"in-band PCE", 16, AACD_BITSTREAM_ADTS, 0, 4, AACD_ERR_CHANNEL_CONFIG},
        {"sf index 13", 16, AACD_BITSTREAM_ADTS, 2, 13, AACD_ERR_HEADER},
        {"unknown bitstream", 16, 7, 2, 4, AACD_ERR_NOT_AAC},
    };
    Bytes s = read_file(stereo44());
    AdtsFrame f = split_adts(s)[1];
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        Decoder d(c.bits, c.bitstream);
        d.set_adts_header(s, f);
        d.header.channel_config = c.channel_config;
        d.header.sf_index = c.sf_index;
        EXPECT_EQ(d.decode(s.data() + f.offset + 7, f.length - 7), c.expect);
        EXPECT_EQ(d.info.error, c.expect);
        EXPECT_EQ(d.status(), AACD_STATUS_FRAME_ERROR);
        EXPECT_EQ(d.info.frame_length, 0);
        if (c.bitstream == AACD_BITSTREAM_ADTS) {
            EXPECT_EQ(d.info.bits_consumed, static_cast<int32_t>(f.length - 7) * 8);
        }
    }
}

TEST(AacdErrors, AdifProgramsOutsideMonoAndStereo)
{
    struct Case {
        const char *name;
        int32_t objects, object_type, front, front_pair0, lfe;
        int32_t expect;
    } cases[] = {
        {"no program", 0, 1, 1, 1, 0, AACD_ERR_PCE},
        {"main profile", 1, 0, 1, 1, 0, AACD_ERR_HEADER},
        {"two mono fronts", 1, 1, 2, 0, 0, AACD_ERR_CHANNEL_CONFIG},
        {"stereo plus LFE", 1, 1, 1, 1, 1, AACD_ERR_CHANNELS},
    };
    Bytes s = read_file(stereo44());
    AdtsFrame f = split_adts(s)[0];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Decoder d(16, AACD_BITSTREAM_ADIF);
        aacd_pce pce{};
        pce.object_type = c.object_type;
        pce.sf_index = 4;
        pce.lists[AACD_PCE_FRONT].count = c.front;
        pce.lists[AACD_PCE_FRONT].is_pair[0] = c.front_pair0;
        pce.lists[AACD_PCE_LFE].count = c.lfe;
        d.header.num_pce = c.objects;
        d.header.pce = &pce;
        EXPECT_EQ(d.decode(s.data() + f.offset + 7, f.length - 7), c.expect);
        EXPECT_EQ(d.status(), AACD_STATUS_FRAME_ERROR);
    }
}

// End of input is not an error: the status is left alone.
TEST(AacdErrors, EmptyAndTruncatedInputEndTheStream)
{
    Bytes s = read_file(stereo44());
    std::vector<AdtsFrame> frames = split_adts(s);
    Decoder d;
    d.set_adts_header(s, frames[0]);
    ASSERT_EQ(d.decode(s.data() + 7, frames[0].length - 7), AACD_OK);
    d.set_adts_header(s, frames[1]);
    EXPECT_EQ(d.decode(s.data() + frames[1].offset + 7, 0), AACD_END_OF_INPUT);
    EXPECT_EQ(d.decode(s.data() + frames[1].offset + 7, frames[1].length - 20), AACD_END_OF_INPUT);
    EXPECT_EQ(d.info.frame_length, 0);
    EXPECT_EQ(d.status(), AACD_STATUS_STARTED);
}

// A damaged block fails with an error code, and the next good block decodes again.
TEST(AacdErrors, RecoversAfterDamagedBlock)
{
    Bytes s = read_file(stereo44());
    std::vector<AdtsFrame> frames = split_adts(s);
    Decoder d;
    for (size_t i = 0; i < 3; i++) {
        d.set_adts_header(s, frames[i]);
        ASSERT_EQ(d.decode(s.data() + frames[i].offset + 7, frames[i].length - 7), AACD_OK);
    }
    Bytes bad(frames[3].length - 7, 0xFF);
    d.set_adts_header(s, frames[3]);
    int32_t rc = d.decode(bad.data(), bad.size());
    EXPECT_GE(rc, AACD_ERR_HUFFMAN);
    EXPECT_EQ(d.status(), AACD_STATUS_FRAME_ERROR);
    d.set_adts_header(s, frames[4]);
    EXPECT_EQ(d.decode(s.data() + frames[4].offset + 7, frames[4].length - 7), AACD_OK);
    EXPECT_EQ(d.status(), AACD_STATUS_RUNNING);
}
