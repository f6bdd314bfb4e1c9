// libaacd over libfaad: the caller's stream header becomes an AudioSpecificConfig for a raw
// libfaad decoder, and each call decodes one raw data block.
//
// Memory: chunk 0 (fast) holds the decoder state, chunk 1 (slow) a copy of the input with zero
// padding, so libfaad never reads past the bytes it was given. libfaad allocates its own
// instance on the heap; the four calls have no release, so it lives until the process ends.
#include <aacd/aacd.h>

#include <neaacdec.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kStateMagic = 0x61616364;  // "aacd"
constexpr int32_t kInputPadding = 8;
constexpr int32_t kStagingBytes = AACD_MAX_INPUT_BYTES + kInputPadding;
constexpr int kAotLc = 2;
constexpr int kMaxSfIndex = 11;

struct DecoderState {
    uint32_t magic;
    int32_t status;
    NeAACDecHandle faad;
    int32_t configured;
    int32_t output_bits;
    int32_t bitstream_type;
    int32_t sf_index;
    int32_t channel_config;
};

DecoderState *state_of(aacd_config *config)
{
    if (!config || config->num_chunks != 2 || !config->chunks[0].base || !config->chunks[1].base)
        return nullptr;
    auto *st = static_cast<DecoderState *>(config->chunks[0].base);
    return st->magic == kStateMagic ? st : nullptr;
}

// libfaad's error numbers folded onto this library's return codes.
int32_t map_faad_error(unsigned char err)
{
    switch (err) {
    case 3: case 9: case 10: case 11:
        return AACD_ERR_HUFFMAN;
    case 6:
        return AACD_ERR_COUPLING;
    case 19: case 20: case 23: case 24: case 25:
        return AACD_ERR_DATA_STREAM;
    case 22: case 31:
        return AACD_ERR_PCE;
    case 12: case 13: case 21:
        return AACD_ERR_MULTICHANNEL;
    case 14:
        return AACD_ERR_END_OF_BLOCK;
    case 5:
        return AACD_ERR_NOT_AAC;
    case 27:
        return AACD_ERR_PCM_FORMAT;
    case 7: case 32:
        return AACD_ERR_HEADER;
    default:
        // Out-of-range spectral values and the tools an LC stream must not use.
        return AACD_ERR_SPECTRAL;
    }
}

// Raw block length an ADTS header announces; the 2-byte CRC counts in the frame length.
int32_t adts_raw_length(const aacd_stream_header *h)
{
    return h->payload_length - (h->protection_absent ? 0 : 2);
}

// Channel configuration (1 mono, 2 stereo) of an ADIF program, or an error code.
int32_t adif_channel_config(const aacd_pce *pce, int32_t *cfg)
{
    const aacd_element_list &front = pce->lists[AACD_PCE_FRONT];
    int32_t channels = 0;
    for (int32_t i = 0; i < std::min(front.count, int32_t{AACD_PCE_MAX_ELEMENTS}); i++)
        channels += front.is_pair[i] ? 2 : 1;
    // Side and back entries may be pairs too: counting each as one channel is enough to refuse.
    channels += pce->lists[AACD_PCE_SIDE].count + pce->lists[AACD_PCE_BACK].count +
                pce->lists[AACD_PCE_LFE].count;
    if (channels > 2)
        return AACD_ERR_CHANNELS;
    if (front.count != 1 || channels != (front.is_pair[0] ? 2 : 1))
        return AACD_ERR_CHANNEL_CONFIG;  // e.g. two mono elements: no standard layout
    *cfg = channels;
    return AACD_OK;
}

// Stream parameters from the caller's header; returns an error code or AACD_OK.
int32_t read_stream_params(const aacd_config *config, int32_t *sf_index, int32_t *channel_config)
{
    if (config->bitstream_type != AACD_BITSTREAM_ADIF && config->bitstream_type != AACD_BITSTREAM_ADTS)
        return AACD_ERR_NOT_AAC;
    if (config->output_bits != 16 && config->output_bits != 24)
        return AACD_ERR_PCM_FORMAT;
    const auto *h = static_cast<const aacd_stream_header *>(config->stream_header);
    if (!h)
        return AACD_ERR_INIT;
    if (config->bitstream_type == AACD_BITSTREAM_ADTS) {
        // The ADTS form carries no object type: the stream is taken as AAC-LC.
        if (h->sf_index < 0 || h->sf_index > kMaxSfIndex)
            return AACD_ERR_HEADER;
        if (h->channel_config == 0)
            return AACD_ERR_CHANNEL_CONFIG;  // in-band program configuration: not supported
        if (h->channel_config > 2)
            return AACD_ERR_CHANNELS;
        *sf_index = h->sf_index;
        *channel_config = h->channel_config;
        return AACD_OK;
    }
    if (h->num_pce < 1 || !h->pce)
        return AACD_ERR_PCE;
    const aacd_pce *pce = &h->pce[0];  // several programs: the first one is decoded
    if (pce->object_type != kAotLc - 1 || pce->sf_index < 0 || pce->sf_index > kMaxSfIndex)
        return AACD_ERR_HEADER;
    int32_t rc = adif_channel_config(pce, channel_config);
    if (rc != AACD_OK)
        return rc;
    *sf_index = pce->sf_index;
    return AACD_OK;
}

int32_t configure(aacd_config *config, DecoderState *st)
{
    int32_t sf_index = 0, channel_config = 0;
    int32_t rc = read_stream_params(config, &sf_index, &channel_config);
    if (rc != AACD_OK)
        return rc;

    unsigned char asc[2] = {
        static_cast<unsigned char>((kAotLc << 3) | (sf_index >> 1)),
        static_cast<unsigned char>(((sf_index & 1) << 7) | (channel_config << 3)),
    };
    NeAACDecHandle faad = NeAACDecOpen();
    if (!faad)
        return AACD_ERR_INIT;
    NeAACDecConfigurationPtr fc = NeAACDecGetCurrentConfiguration(faad);
    fc->defObjectType = LC;
    fc->outputFormat = config->output_bits == 24 ? FAAD_FMT_24BIT : FAAD_FMT_16BIT;
    unsigned long rate = 0;
    unsigned char channels = 0;
    if (!NeAACDecSetConfiguration(faad, fc) ||
        NeAACDecInit2(faad, asc, sizeof(asc), &rate, &channels) < 0) {
        NeAACDecClose(faad);
        return AACD_ERR_INIT;
    }
    st->faad = faad;
    st->output_bits = config->output_bits;
    st->bitstream_type = config->bitstream_type;
    st->sf_index = sf_index;
    st->channel_config = channel_config;
    st->configured = 1;
    return AACD_OK;
}

// An ADTS header that changes the stream's layout after the decoder was set up.
bool adts_layout_changed(const aacd_config *config, const DecoderState *st)
{
    const auto *h = static_cast<const aacd_stream_header *>(config->stream_header);
    return st->bitstream_type == AACD_BITSTREAM_ADTS && h &&
           (h->sf_index != st->sf_index || h->channel_config != st->channel_config);
}

void copy_pcm(const void *samples, int32_t count, int32_t bits, int32_t *pcm)
{
    if (bits == 24) {
        std::memcpy(pcm, samples, sizeof(int32_t) * count);
        return;
    }
    const auto *s16 = static_cast<const int16_t *>(samples);
    for (int32_t i = 0; i < count; i++)
        pcm[i] = s16[i];
}

int32_t finish(aacd_frame_info *info, DecoderState *st, int32_t rc, int32_t bits)
{
    info->error = rc;
    info->bits_consumed = bits;
    if (rc >= AACD_ERR_HUFFMAN) {
        st->status = AACD_STATUS_FRAME_ERROR;
        info->frame_length = 0;
    }
    return rc;
}

}  // namespace

extern "C" {

const char *aacd_decode_versionInfo(void)
{
    static char text[96];
    if (!text[0]) {
        char *id = nullptr, *copyright = nullptr;
        NeAACDecGetVersion(&id, &copyright);
        std::snprintf(text, sizeof(text), "libaacd 1.0 (AAC-LC, libfaad %s)", id ? id : "?");
    }
    return text;
}

int32_t aacd_query_dec_mem(aacd_config *config)
{
    if (!config)
        return AACD_ERR_INIT;
    config->num_chunks = 2;
    config->chunks[0] = aacd_mem_chunk{int32_t{sizeof(DecoderState)}, AACD_MEM_FAST, 0, 0, nullptr};
    config->chunks[1] = aacd_mem_chunk{kStagingBytes, AACD_MEM_SLOW, 0, 0, nullptr};
    return AACD_OK;
}

int32_t aacd_decoder_init(aacd_config *config)
{
    if (!config || config->num_chunks != 2 || !config->chunks[0].base || !config->chunks[1].base ||
        config->chunks[0].size < int32_t{sizeof(DecoderState)} ||
        config->chunks[1].size < kStagingBytes)
        return AACD_ERR_INIT;
    auto *st = static_cast<DecoderState *>(config->chunks[0].base);
    std::memset(st, 0, sizeof(*st));
    st->magic = kStateMagic;
    st->status = AACD_STATUS_IDLE;
    config->status = &st->status;
    return AACD_OK;
}

int32_t aacd_decode_frame(aacd_config *config, aacd_frame_info *info, int32_t *pcm,
                          const uint8_t *input, int32_t length)
{
    if (!info)
        return AACD_ERR_INIT;
    std::memset(info, 0, sizeof(*info));
    DecoderState *st = state_of(config);
    if (!st || !pcm) {
        info->error = AACD_ERR_INIT;
        return AACD_ERR_INIT;
    }
    if (!input || length <= 0)
        return finish(info, st, AACD_END_OF_INPUT, 0);

    const auto *hdr = static_cast<const aacd_stream_header *>(config->stream_header);
    bool adts = config->bitstream_type == AACD_BITSTREAM_ADTS;
    int32_t n = std::min(length, int32_t{AACD_MAX_INPUT_BYTES});
    if (adts && hdr) {
        int32_t raw = adts_raw_length(hdr);
        if (raw <= 0)
            return finish(info, st, AACD_ERR_HEADER, length * 8);
        // Input ends inside the frame: nothing decodable is left.
        if (length < raw)
            return finish(info, st, AACD_END_OF_INPUT, length * 8);
        n = std::min(n, raw);
    }
    // On ADTS a refused frame is skipped whole, so the caller finds the next header.
    const int32_t skip_bits = adts ? n * 8 : 0;

    if (!st->configured) {
        int32_t rc = configure(config, st);
        if (rc != AACD_OK)
            return finish(info, st, rc, skip_bits);
    } else if (adts_layout_changed(config, st)) {
        return finish(info, st, AACD_ERR_CHANNEL_CONFIG, skip_bits);
    }

    auto *staging = static_cast<unsigned char *>(config->chunks[1].base);
    std::memcpy(staging, input, n);
    std::memset(staging + n, 0, kInputPadding);

    NeAACDecFrameInfo fi;
    void *samples = NeAACDecDecode(st->faad, &fi, staging, static_cast<unsigned long>(n));
    if (fi.error)
        return finish(info, st, map_faad_error(fi.error), skip_bits);
    if (fi.bytesconsumed == 0 || fi.bytesconsumed > static_cast<unsigned long>(n))
        return finish(info, st, AACD_ERR_END_OF_BLOCK, skip_bits);
    if (fi.channels > 2)
        return finish(info, st, AACD_ERR_CHANNELS, static_cast<int32_t>(fi.bytesconsumed) * 8);

    int32_t channels = fi.channels ? fi.channels : 1;
    int32_t total = static_cast<int32_t>(std::min<unsigned long>(fi.samples, AACD_PCM_BUFFER_SAMPLES));
    int32_t per_channel = total / channels;
    if (samples && per_channel > 0)
        copy_pcm(samples, per_channel * channels, st->output_bits, pcm);
    else
        per_channel = 0;

    info->frame_length = per_channel;
    info->sample_rate = static_cast<int32_t>(fi.samplerate);
    info->channels = channels;
    info->object_type = fi.object_type;
    info->output_bits = st->output_bits;
    st->status = per_channel ? AACD_STATUS_RUNNING : AACD_STATUS_STARTED;
    return finish(info, st, AACD_OK, static_cast<int32_t>(fi.bytesconsumed) * 8);
}

}  // extern "C"
