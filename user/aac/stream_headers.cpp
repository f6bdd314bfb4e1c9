/*
 * Tells ADIF from ADTS by the first 32 bits and turns either header into the decoder's
 * stream-header record. The caller resets the reader between detection and parsing, because
 * detection uses up the bits it looks at. The ADIF header is read once and brings an allocated
 * array of program configs; the ADTS header is read again for every frame and allocates nothing.
 * Bits read past the input's end are zeros, so both parsers check the reader's overrun flag before
 * reporting success.
 */
#include "stream_headers.h"

#include <cstdlib>

namespace {

constexpr uint32_t kAdifId = 0x41444946;  // "ADIF"
constexpr uint32_t kAdtsSync = 0xFFF;
// Compared with the reader's count since its last reset, so bits spent on rejected candidates
// count too. The limit equals 8192 bytes.
constexpr uint64_t kSyncSearchBits = 65536;

// With flag_bits 0 the read takes nothing and returns 0, so lists without a pair flag get is_pair
// 0 and only their 4-bit tags are read.
void read_element_list(BitReader &br, aacd_element_list *list, int flag_bits)
{
    for (int32_t i = 0; i < list->count; i++) {
        list->is_pair[i] = static_cast<int32_t>(br.read(flag_bits));
        list->tag[i] = static_cast<int32_t>(br.read(4));
    }
}

// Returns null on success, else the reason. The reads follow the bit layout, so none can be moved
// or dropped. All the counts come before the lists, and the limits are checked before a count
// drives a loop.
const char *parse_pce(BitReader &br, aacd_pce *pce)
{
    pce->instance_tag = static_cast<int32_t>(br.read(4));
    pce->object_type = static_cast<int32_t>(br.read(2));
    if (pce->object_type != 1)
        return "object type is not LC";
    pce->sf_index = static_cast<int32_t>(br.read(4));
    if (pce->sf_index > 11)
        return "bad sampling frequency index";
    aacd_element_list *l = pce->lists;
    l[AACD_PCE_FRONT].count = static_cast<int32_t>(br.read(4));
    if (l[AACD_PCE_FRONT].count > 3)
        return "more than 3 front elements";
    l[AACD_PCE_SIDE].count = static_cast<int32_t>(br.read(4));
    if (l[AACD_PCE_SIDE].count != 0)
        return "side elements are not supported";
    l[AACD_PCE_BACK].count = static_cast<int32_t>(br.read(4));
    if (l[AACD_PCE_BACK].count > 2)
        return "more than 2 back elements";
    l[AACD_PCE_LFE].count = static_cast<int32_t>(br.read(2));
    if (l[AACD_PCE_LFE].count > 1)
        return "more than 1 LFE element";
    l[AACD_PCE_ASSOC_DATA].count = static_cast<int32_t>(br.read(3));
    l[AACD_PCE_COUPLING].count = static_cast<int32_t>(br.read(4));
    if (l[AACD_PCE_COUPLING].count != 0)
        return "coupling channels are not supported";

    // Each mixdown value is in the stream only when its flag is set; otherwise the field keeps the
    // zero from calloc.
    pce->mono_mixdown_present = static_cast<int32_t>(br.read(1));
    if (pce->mono_mixdown_present)
        pce->mono_mixdown_element = static_cast<int32_t>(br.read(4));
    pce->stereo_mixdown_present = static_cast<int32_t>(br.read(1));
    if (pce->stereo_mixdown_present)
        pce->stereo_mixdown_element = static_cast<int32_t>(br.read(4));
    pce->matrix_mixdown_present = static_cast<int32_t>(br.read(1));
    if (pce->matrix_mixdown_present) {
        pce->matrix_mixdown_index = static_cast<int32_t>(br.read(2));
        pce->pseudo_surround = static_cast<int32_t>(br.read(1));
    }

    read_element_list(br, &l[AACD_PCE_FRONT], 1);
    read_element_list(br, &l[AACD_PCE_SIDE], 1);
    read_element_list(br, &l[AACD_PCE_BACK], 1);
    read_element_list(br, &l[AACD_PCE_LFE], 0);
    read_element_list(br, &l[AACD_PCE_ASSOC_DATA], 0);
    read_element_list(br, &l[AACD_PCE_COUPLING], 1);

    // The comment starts on a byte boundary, counted from the reader's last reset. Its bytes, at
    // most 255, are read only to step over them.
    br.align();
    uint32_t comment_bytes = br.read(8);
    for (uint32_t i = 0; i < comment_bytes; i++)
        pce->comment_byte = static_cast<int32_t>(br.read(8));
    pce->comment_byte = 0;
    return nullptr;
}

}  // namespace

StreamKind detect_stream(BitReader &br)
{
    // Read in two halves because one read gives at most 24 bits. An ADTS sync is recognised only
    // at the very start: FF F1 50 80 shifted right by 20 gives 0xFFF.
    uint32_t head = br.read(16) << 16;
    head |= br.read(16);
    if (head == kAdifId)
        return StreamKind::adif;
    if ((head >> 20) == kAdtsSync)
        return StreamKind::adts;
    return StreamKind::unknown;
}

const char *parse_adif_header(BitReader &br, aacd_stream_header *hdr)
{
    *hdr = aacd_stream_header{};
    uint32_t id = br.read(16) << 16;
    id |= br.read(16);
    if (id != kAdifId)
        return "no ADIF identifier";
    if (br.read(1))
        br.skip(72);  // copyright identifier
    br.read(1);       // original/copy
    br.read(1);       // home
    hdr->bitstream_type = static_cast<int32_t>(br.read(1));
    hdr->bit_rate = static_cast<int32_t>(br.read(23));
    // The field holds the count minus one, so 0 to 15 means 1 to 16 records.
    int32_t count = static_cast<int32_t>(br.read(4)) + 1;

    auto *pces = static_cast<aacd_pce *>(std::calloc(count, sizeof(aacd_pce)));
    if (!pces)
        return "out of memory";
    for (int32_t i = 0; i < count; i++) {
        // The 20-bit fullness precedes each record only when the type is 0; reading it for type 1
        // would shift every later field.
        pces[i].buffer_fullness = hdr->bitstream_type == 0 ? static_cast<int32_t>(br.read(20)) : 0;
        const char *why = parse_pce(br, &pces[i]);
        // Zeros read past the end would fail a check misleadingly.
        if (br.overrun())
            why = "header runs past the end of the input";
        if (why) {
            // hdr->pce is set only after the loop, so a failed parse leaves it null and the caller
            // has nothing to free.
            std::free(pces);
            return why;
        }
    }
    br.align();
    hdr->num_pce = count;
    hdr->pce = pces;
    return nullptr;
}

AdtsHeaderResult parse_adts_header(BitReader &br, aacd_stream_header *hdr, int32_t *frame_length)
{
    for (;;) {
        br.align();
        // Four bits first, then whole bytes, so the low 12 bits of window are one byte and the
        // upper half of the next. For 00 FF F1 window becomes 0x00F, then its low 12 bits are
        // 0xFFF and the sync matches.
        uint32_t window = br.read(4);
        while ((window & 0xFFF) != kAdtsSync) {
            if (br.consumed_bits() >= kSyncSearchBits || br.overrun())
                return AdtsHeaderResult::no_sync;
            window = (window << 8) | br.read(8);
        }
        br.read(1);  // ID
        // A nonzero layer or a bad frequency index means a chance match; the search resumes at the
        // next byte boundary, still under the same bit limit.
        if (br.read(2) != 0)
            continue;  // layer
        int32_t protection_absent = static_cast<int32_t>(br.read(1));
        br.read(2);  // profile: the decoder takes the stream as LC
        int32_t sf_index = static_cast<int32_t>(br.read(4));
        if (sf_index >= 12)
            continue;
        br.read(1);  // private
        int32_t channel_config = static_cast<int32_t>(br.read(3));
        br.read(4);  // original/copy, home, copyright bit and start
        int32_t length = static_cast<int32_t>(br.read(13));
        int32_t fullness = static_cast<int32_t>(br.read(11));
        br.read(2);  // raw data blocks - 1
        // The header is 56 bits without the CRC and 72 with it, so 7 or 9 bytes.
        int32_t crc = protection_absent ? 0 : static_cast<int32_t>(br.read(16));
        br.align();
        // Checked before hdr and frame_length are written, so a truncated header leaves both as
        // they were.
        if (br.overrun())
            return AdtsHeaderResult::truncated;

        *hdr = aacd_stream_header{};
        hdr->channel_config = channel_config;
        hdr->sf_index = sf_index;
        // All ones in the fullness field marks a variable-rate stream, stored as type 1 as in
        // ADIF.
        hdr->bitstream_type = fullness == 0x7FF ? 1 : 0;
        hdr->buffer_fullness = fullness << 5;
        hdr->protection_absent = protection_absent;
        hdr->crc = crc;
        hdr->payload_length = length - 7;
        *frame_length = length;
        return AdtsHeaderResult::ok;
    }
}
