// The program's bit reader and its ADIF and ADTS header readers.
#include <gtest/gtest.h>

#include "aac_streams.h"
#include "bit_reader.h"
#include "stream_headers.h"

using aactest::BitWriter;
using aactest::Bytes;

namespace {

// A minimal ADTS header (no CRC unless crc is set) for sf index 4, stereo.
Bytes adts_header(int frame_length, int layer = 0, bool crc = false, int fullness = 0x7FF)
{
    // Fields go in from the most significant bit. The widths add up to 56 bits, so the result is 7
    // bytes, or 9 with the CRC. Only the header is built: frame_length is written as given, and a
    // caller that needs the rest of the frame appends it.
    BitWriter w;
    w.put(0xFFF, 12);
    w.put(0, 1);
    w.put(static_cast<uint32_t>(layer), 2);
    // The bit means "protection absent", so it is the inverse of crc: 0 announces the 16-bit check
    // word added at the end.
    w.put(crc ? 0 : 1, 1);
    w.put(1, 2);  // LC
    w.put(4, 4);
    w.put(0, 1);
    w.put(2, 3);
    w.put(0, 4);
    w.put(static_cast<uint32_t>(frame_length), 13);
    w.put(static_cast<uint32_t>(fullness), 11);
    w.put(0, 2);
    if (crc)
        w.put(0xBEEF, 16);
    return w.bytes();
}

}  // namespace

TEST(BitReader, ReadsMsbFirstAlignsAndFlagsOverrun)
{
    const uint8_t data[] = {0xA5, 0x3C, 0xFF};
    BitReader br(data, sizeof(data));
    br.reset(0);
    // 0xA5 is 1010 0101, so the first three bits are 101, or 5. The next nine take the remaining
    // 00101 and the top half of 0x3C, 0011, giving 0 0101 0011, or 0x053.
    EXPECT_EQ(br.read(3), 0x5u);
    EXPECT_EQ(br.read(9), 0x053u);
    // Twelve bits are used by now, so aligning drops the low half of 0x3C and moves on to bit 16.
    br.align();
    EXPECT_EQ(br.consumed_bits(), 16u);
    EXPECT_EQ(br.read(8), 0xFFu);
    EXPECT_FALSE(br.overrun());
    EXPECT_EQ(br.read(4), 0u);  // past the end: zeros
    EXPECT_TRUE(br.overrun());
    // The argument is a byte offset. The count below is 16, not 24, because consumed_bits starts
    // again from the reset position.
    br.reset(1);
    EXPECT_EQ(br.read(16), 0x3CFFu);
    EXPECT_EQ(br.consumed_bits(), 16u);
}

TEST(AdtsHeader, ReadsFieldsAndSkipsJunkAndBadLayers)
{
    // Junk, a candidate with layer 1 (skipped), then the real header.
    Bytes s = {0x12, 0x34};
    // The layer bits are the only reason to refuse this candidate, as its sync word is good. The
    // search has to go on past it instead of giving up.
    Bytes bad = adts_header(100, 1);
    Bytes good = adts_header(300, 0, true, 0x123);
    s.insert(s.end(), bad.begin(), bad.end());
    s.insert(s.end(), good.begin(), good.end());
    // The padding exceeds the 291 bytes that a 300-byte frame still needs after its 9-byte header,
    // so the input does not end inside the frame.
    s.resize(s.size() + 300);
    BitReader br(s.data(), s.size());
    br.reset(0);
    aacd_stream_header h{};
    int32_t len = 0;
    ASSERT_EQ(parse_adts_header(br, &h, &len), AdtsHeaderResult::ok);
    // Two junk bytes, the 7-byte refused header and the 9-byte accepted one make 18 bytes, or 144
    // bits. The reader therefore stops right behind the CRC.
    EXPECT_EQ(br.consumed_bits(), (2 + 7 + 9) * 8u);
    EXPECT_EQ(len, 300);
    // The payload length is the frame length less the 7 fixed header bytes. The two CRC bytes are
    // not taken off, even though this header has them.
    EXPECT_EQ(h.payload_length, 293);
    EXPECT_EQ(h.sf_index, 4);
    EXPECT_EQ(h.channel_config, 2);
    EXPECT_EQ(h.protection_absent, 0);
    EXPECT_EQ(h.crc, 0xBEEF);
    // The header field counts units of 32 bits and the parser stores bits: 0x123 is 291, and 291 *
    // 32 is 9312.
    EXPECT_EQ(h.buffer_fullness, 0x123 << 5);
    EXPECT_EQ(h.bitstream_type, 0);
    EXPECT_EQ(h.num_pce, 0);
}

TEST(AdtsHeader, NoSyncAndTruncatedHeader)
{
    // 10000 bytes are 80000 bits, more than the 65536 the search may cover, so the bound below
    // shows that it stops by its own limit and not at the end of the data.
    Bytes zeros(10000, 0);
    BitReader br(zeros.data(), zeros.size());
    br.reset(0);
    aacd_stream_header h{};
    int32_t len = 0;
    EXPECT_EQ(parse_adts_header(br, &h, &len), AdtsHeaderResult::no_sync);
    EXPECT_LE(br.consumed_bits(), 65536u + 8);

    // Four bytes hold the sync word and the fields up to the first 2 of the 13 frame length bits.
    // A sync is thus found, and the result must be truncated, not no_sync.
    Bytes cut = adts_header(300);
    cut.resize(4);
    BitReader br2(cut.data(), cut.size());
    br2.reset(0);
    EXPECT_EQ(parse_adts_header(br2, &h, &len), AdtsHeaderResult::truncated);
}

TEST(AdifHeader, ReadsGeneratedHeader)
{
    // Build from a one-frame fake stream: only the first header's fields matter.
    Bytes adts = adts_header(7 + 4);
    // These four bytes complete the frame length of 7 + 4, so the stream is one whole ADTS frame
    // for make_adif to split.
    adts.insert(adts.end(), {1, 2, 3, 4});
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        aactest::AdifOptions opt;
        opt.bitstream_type = type;
        opt.copyright_id = type == 0;
        Bytes adif = aactest::make_adif(adts, opt);
        BitReader br(adif.data(), adif.size());
        br.reset(0);
        aacd_stream_header h{};
        ASSERT_EQ(parse_adif_header(br, &h), nullptr);
        EXPECT_EQ(br.consumed_bits(), (adif.size() - 4) * 8);  // the 4 block bytes follow
        EXPECT_EQ(h.num_pce, 1);
        EXPECT_EQ(h.bitstream_type, type);
        EXPECT_EQ(h.bit_rate, 128000);
        ASSERT_NE(h.pce, nullptr);
        EXPECT_EQ(h.pce->object_type, 1);
        EXPECT_EQ(h.pce->sf_index, 4);
        EXPECT_EQ(h.pce->lists[AACD_PCE_FRONT].count, 1);
        EXPECT_EQ(h.pce->lists[AACD_PCE_FRONT].is_pair[0], 1);
        // Only a constant rate header, type 0, carries a buffer fullness. For type 1 the field has
        // to read as 0.
        EXPECT_EQ(h.pce->buffer_fullness, type == 0 ? 0x2345 : 0);
        EXPECT_EQ(h.pce->comment_byte, 0);
        // After a successful parse the caller owns the pce block and releases it with free, here
        // once per pass.
        std::free(h.pce);
    }
}

TEST(AdifHeader, RefusesUnsupportedPrograms)
{
    // Field values written after the PCE's instance tag: object type, sf index, front, side,
    // back, LFE, coupling.
    struct Case {
        // Each case departs in one field from an accepted setup of object type 1, index 4 and one
        // front element. The reason is compared word for word, so rewording a parser message means
        // changing it here too.
        const char *name;
        int object, sf, front, side, back, lfe, cc;
        const char *reason;
    } cases[] = {
        {"main profile", 0, 4, 1, 0, 0, 0, 0, "object type is not LC"},
        {"sf index 12", 1, 12, 1, 0, 0, 0, 0, "bad sampling frequency index"},
        {"4 fronts", 1, 4, 4, 0, 0, 0, 0, "more than 3 front elements"},
        {"side", 1, 4, 1, 1, 0, 0, 0, "side elements are not supported"},
        {"3 backs", 1, 4, 1, 0, 3, 0, 0, "more than 2 back elements"},
        {"2 LFE", 1, 4, 1, 0, 0, 2, 0, "more than 1 LFE element"},
        {"coupling", 1, 4, 1, 0, 0, 0, 1, "coupling channels are not supported"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BitWriter w;
        // The four ASCII letters "ADIF" as one big-endian word.
        w.put(0x41444946, 32);
        w.put(0, 1);
        w.put(0, 2);
        w.put(1, 1);  // variable rate: no buffer fullness
        w.put(0, 23);
        w.put(0, 4);
        w.put(0, 4);
        w.put(static_cast<uint32_t>(c.object), 2);
        w.put(static_cast<uint32_t>(c.sf), 4);
        w.put(static_cast<uint32_t>(c.front), 4);
        w.put(static_cast<uint32_t>(c.side), 4);
        w.put(static_cast<uint32_t>(c.back), 4);
        w.put(static_cast<uint32_t>(c.lfe), 2);
        w.put(0, 3);
        w.put(static_cast<uint32_t>(c.cc), 4);
        // Spare zero bits after the counts keep the input from ending there, so that a case is
        // refused for its field and not for its length.
        w.put(0, 32);
        Bytes b = w.bytes();
        BitReader br(b.data(), b.size());
        br.reset(0);
        aacd_stream_header h{};
        const char *why = parse_adif_header(br, &h);
        ASSERT_NE(why, nullptr);
        EXPECT_STREQ(why, c.reason);
        // A refusal leaves no block behind, so there is nothing to free on this path.
        EXPECT_EQ(h.pce, nullptr);
    }
    // A header cut short by the end of the file.
    Bytes cut = {'A', 'D', 'I', 'F', 0x00};
    BitReader br(cut.data(), cut.size());
    br.reset(0);
    aacd_stream_header h{};
    EXPECT_STREQ(parse_adif_header(br, &h), "header runs past the end of the input");
}
