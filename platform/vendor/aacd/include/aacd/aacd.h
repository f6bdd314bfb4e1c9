/* libaacd: the AAC decoder library the AAC decoder test runs on.
 *
 * This build decodes with libfaad (raw AAC blocks; the caller parses the ADIF/ADTS headers and
 * hands them over in a stream-header record). Only AAC-LC with one or two channels is decoded.
 *
 * The records below are shared with the caller word by word. Their word offsets are those of a
 * 32-bit build (4-byte pointers); on a 64-bit host the pointer fields are wider and the fields
 * after them move, but the field order is kept, so code that names fields works on both. The
 * offsets are checked for 32-bit builds at the end of this header.
 *
 * Usage: aacd_query_dec_mem() fills the chunk table; the caller allocates every chunk, stores
 * its base and zeroes it, then calls aacd_decoder_init(). After the caller has set the stream
 * header and bitstream type, each aacd_decode_frame() call decodes one raw data block.
 *
 * There is no release call: the libfaad instance behind a decoder lives until the process ends.
 */
#ifndef AACD_AACD_H
#define AACD_AACD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes of aacd_query_dec_mem, aacd_decoder_init and aacd_decode_frame. */
enum {
    AACD_OK = 0,
    AACD_END_OF_INPUT = 1,
    AACD_ERR_HUFFMAN = 32,
    AACD_ERR_COUPLING = 33,
    AACD_ERR_DATA_STREAM = 34,
    AACD_ERR_PCE = 35,
    AACD_ERR_MULTICHANNEL = 36,
    AACD_ERR_END_OF_BLOCK = 37,
    AACD_ERR_NOT_AAC = 38,
    AACD_ERR_PCM_FORMAT = 39,
    AACD_ERR_CHANNEL_CONFIG = 40,
    AACD_ERR_CHANNELS = 41,
    AACD_ERR_SEEK = 42,
    AACD_ERR_SPECTRAL = 43,
    AACD_ERR_TNS = 47,
    AACD_ERR_BLOCK_TYPE = 48,
    AACD_ERR_INIT = 51,
    AACD_ERR_HEADER = 52,
};

/* Decoder status word (configuration word 43 points at it). */
enum {
    AACD_STATUS_IDLE = 0,        /* initialised, no frame decoded yet */
    AACD_STATUS_STARTED = 1,     /* last frame decoded without PCM (the decoder's first frame) */
    AACD_STATUS_RUNNING = 2,     /* last frame decoded with PCM in the buffer */
    AACD_STATUS_FRAME_ERROR = 887, /* last frame failed to decode */
};

/* Memory chunk types: type 0 is touched on every frame, type 1 holds bulk buffers. */
enum {
    AACD_MEM_FAST = 0,
    AACD_MEM_SLOW = 1,
};

/* Bitstream types (configuration word 63). */
enum {
    AACD_BITSTREAM_ADIF = 0,
    AACD_BITSTREAM_ADTS = 1,
};

#define AACD_MAX_CHUNKS 8
/* Largest input one decode call reads: one frame window. */
#define AACD_MAX_INPUT_BYTES 4608
/* Size of the caller's PCM buffer in 32-bit samples (all channels, interleaved); the decoder
 * never writes more. Two channels of 2048 samples cover an upsampled frame. */
#define AACD_PCM_BUFFER_SAMPLES 4096

typedef struct aacd_mem_chunk {
    int32_t size;      /* bytes */
    int32_t type;      /* AACD_MEM_FAST or AACD_MEM_SLOW */
    int32_t priority;  /* not used by the caller */
    int32_t reserved;  /* not used by the caller */
    void *base;        /* set by the caller: 4-byte aligned, zeroed */
} aacd_mem_chunk;

typedef struct aacd_config {
    int32_t num_chunks;                       /* word 0 */
    aacd_mem_chunk chunks[AACD_MAX_CHUNKS];   /* words 1-40 */
    int32_t reserved0;                        /* word 41 */
    int32_t output_bits;                      /* byte 168: 16 or 24, set by the caller */
    int32_t *status;                          /* word 43: set by aacd_decoder_init */
    void *stream_header;                      /* word 44: aacd_stream_header, set by the caller */
    int32_t reserved1[18];                    /* words 45-62 */
    int32_t bitstream_type;                   /* word 63: AACD_BITSTREAM_*, set by the caller */
    int32_t reserved2[12];                    /* words 64-75 */
} aacd_config;

#define AACD_PCE_MAX_ELEMENTS 16

typedef struct aacd_element_list {
    int32_t count;
    int32_t is_pair[AACD_PCE_MAX_ELEMENTS];
    int32_t tag[AACD_PCE_MAX_ELEMENTS];
} aacd_element_list;

enum {
    AACD_PCE_FRONT = 0,
    AACD_PCE_SIDE = 1,
    AACD_PCE_BACK = 2,
    AACD_PCE_LFE = 3,
    AACD_PCE_ASSOC_DATA = 4,
    AACD_PCE_COUPLING = 5,
    AACD_PCE_LISTS = 6,
};

/* Program configuration element, as read from an ADIF header. For coupling channels is_pair
 * holds the independent-switching flag. */
typedef struct aacd_pce {
    int32_t object_type;       /* 1 = LC */
    int32_t sf_index;
    aacd_element_list lists[AACD_PCE_LISTS];
    int32_t mono_mixdown_present;
    int32_t mono_mixdown_element;
    int32_t stereo_mixdown_present;
    int32_t stereo_mixdown_element;
    int32_t matrix_mixdown_present;
    int32_t matrix_mixdown_index;
    int32_t pseudo_surround;
    int32_t comment_byte;      /* last comment byte read; cleared after reading */
    int32_t buffer_fullness;   /* ADIF buffer fullness of this program */
    int32_t instance_tag;
    int32_t reserved[2];
} aacd_pce;

/* Stream header: the ADIF form uses words 0, 1, 4, 5, 7; the ADTS form words 0 and 2-9. */
typedef struct aacd_stream_header {
    int32_t num_pce;            /* ADIF: number of program configuration elements; ADTS: 0 */
    aacd_pce *pce;              /* ADIF: the elements; the first one is decoded */
    int32_t channel_config;     /* ADTS */
    int32_t sf_index;           /* ADTS */
    int32_t bitstream_type;     /* ADIF: bitstream type; ADTS: 1 when variable rate */
    int32_t bit_rate;           /* ADIF: bit rate; ADTS: 0 */
    int32_t buffer_fullness;    /* ADTS: buffer fullness << 5 */
    int32_t protection_absent;  /* ADTS: 1 when the frame carries no CRC; ADIF: 0 */
    int32_t crc;                /* ADTS: the frame's CRC word, 0 when absent (not checked) */
    int32_t payload_length;     /* ADTS: frame length - 7 */
} aacd_stream_header;

/* Filled by each decode call. */
typedef struct aacd_frame_info {
    int32_t error;              /* word 0: this call's return code */
    int32_t frame_length;       /* word 1: samples per channel in the PCM buffer */
    int32_t sample_rate;        /* word 2 */
    int32_t channels;           /* word 3 */
    int32_t object_type;        /* word 4: 2 = LC */
    int32_t output_bits;        /* word 5 */
    int32_t reserved[31];       /* words 6-36 */
    int32_t bits_consumed;      /* byte 148: input bits this call used */
    int32_t reserved2[2];       /* words 38-39 */
} aacd_frame_info;

const char *aacd_decode_versionInfo(void);
int32_t aacd_query_dec_mem(aacd_config *config);
int32_t aacd_decoder_init(aacd_config *config);
/* Decodes one raw data block from input[0..length). Writes at most AACD_PCM_BUFFER_SAMPLES
 * samples into pcm: 16-bit output as sign-extended 16-bit values, 24-bit output as 24-bit
 * values. */
int32_t aacd_decode_frame(aacd_config *config, aacd_frame_info *info, int32_t *pcm,
                          const uint8_t *input, int32_t length);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#define AACD_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define AACD_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

AACD_STATIC_ASSERT(sizeof(aacd_pce) == 848, "program configuration element record is 848 bytes");
AACD_STATIC_ASSERT(offsetof(aacd_frame_info, frame_length) == 4, "frame length is word 1");
AACD_STATIC_ASSERT(offsetof(aacd_frame_info, channels) == 12, "channels is word 3");
AACD_STATIC_ASSERT(offsetof(aacd_frame_info, bits_consumed) == 148, "bits consumed at byte 148");

#if UINTPTR_MAX == 0xFFFFFFFFu
AACD_STATIC_ASSERT(sizeof(aacd_mem_chunk) == 20, "chunk record is 5 words");
AACD_STATIC_ASSERT(offsetof(aacd_config, chunks) == 4, "chunk table from word 1");
AACD_STATIC_ASSERT(offsetof(aacd_config, output_bits) == 168, "output bits at byte 168");
AACD_STATIC_ASSERT(offsetof(aacd_config, status) == 43 * 4, "status pointer is word 43");
AACD_STATIC_ASSERT(offsetof(aacd_config, stream_header) == 44 * 4, "stream header is word 44");
AACD_STATIC_ASSERT(offsetof(aacd_config, bitstream_type) == 63 * 4, "bitstream type is word 63");
AACD_STATIC_ASSERT(sizeof(aacd_config) == 304, "configuration record is 304 bytes");
AACD_STATIC_ASSERT(offsetof(aacd_stream_header, bitstream_type) == 16, "ADIF type is word 4");
AACD_STATIC_ASSERT(offsetof(aacd_stream_header, payload_length) == 36, "payload is word 9");
#endif

#endif /* AACD_AACD_H */
