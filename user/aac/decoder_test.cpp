// aac_decoder_test: decodes an ADIF or ADTS file to raw PCM with libaacd.
#include "decoder_test.h"

#include <aacd/aacd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bit_reader.h"
#include "stream_headers.h"

namespace {

constexpr int32_t kInputBufferSize = 11059200;
constexpr int32_t kWindowSize = 4608;
constexpr int kNameBuffer = 128;
// The output name is later extended by up to 9 characters.
constexpr size_t kMaxOutputName = 119;
constexpr int kExitNameTooLong = 21;

uint8_t input_buffer[kInputBufferSize];
int32_t pcm_buffer[AACD_PCM_BUFFER_SAMPLES];

// offset + remaining stays equal to the input size: headers, window copies and returned bytes move
// the two by the same amount in opposite directions. Code that changes one must change the other.
struct Position {
    int32_t window_bytes;   // bytes in the current decoder input
    int32_t offset;         // next unread byte of the input buffer
    int32_t total_taken;    // bytes moved into windows so far
    int32_t remaining;      // bytes not yet taken
    int32_t bits_consumed;  // bits the bit reader used since its last reset
    int32_t adif_consumed;  // bytes the decoder used since the last ADIF window copy
};

void print_usage(const char *prog)
{
    std::printf("Usage: %s <infile> <outfile> <output bits per sample>\n", prog);
}

// Null for a code without a text, and the caller then prints nothing. The tests match some of
// these strings exactly, spelling and line breaks included.
const char *return_code_text(int32_t rc)
{
    switch (rc) {
    case 1: return "End of Input\n";
    case 32: return "\nError in Huffman decoding. Possibly corrupted stream\n";
    case 33: return "\nError decoding Coupling Channel\n";
    case 34: return "\nError decoding Data Stream Element\n";
    case 35: return "Bad Prog Config Element\n";
    case 36: return "\nError entering Multi-channel data\n:";
    case 37: return "\nError : Unexpected end of block\n";
    case 38: return "Input file is Not an AAC-stream\n";
    case 39: return "\nError PCM Support: Only 16-bit of 24-bit PCM is supported\n";
    case 40: return "\nError ChannelConfig Support\n";
    case 41: return "\nError Channel suppport : Only two channels are supported\n";
    case 42: return "\nError Seeking Data\n";
    case 43: return "\nError : Corrupted Spectral data\n";
    case 47: return "\nError : Corrupted TNS data\n";
    case 48: return "\nError : IMDCT : Invalid Block Type\n";
    case 51: return "\nError Initializing\n";
    case 52: return "\nError : Corrupted Header data\n";
    default: return nullptr;
    }
}

// The low 2 or 3 bytes of each sample, little-endian, no header.
void write_pcm(FILE *out, const aacd_frame_info &info, int bits)
{
    static uint8_t packed[AACD_PCM_BUFFER_SAMPLES * 3];
    // Multiplied in 64 bits because the product of two 32-bit fields could overflow; a negative
    // product is clamped to 0 and writes nothing.
    int64_t count = int64_t{info.frame_length} * info.channels;
    // Never trust the product beyond the buffer the library may fill.
    count = std::clamp<int64_t>(count, 0, AACD_PCM_BUFFER_SAMPLES);
    if (!count)
        return;
    uint8_t *p = packed;
    // Separate loops so the compiler can vectorise the common 16-bit case.
    if (bits == 24) {
        for (int64_t i = 0; i < count; i++, p += 3) {
            // Unsigned, so the shifts just pick bytes: -2 is 0xFFFFFFFE and goes out as FE FF FF,
            // or as FE FF with 16 bits.
            uint32_t s = static_cast<uint32_t>(pcm_buffer[i]);
            p[0] = static_cast<uint8_t>(s);
            p[1] = static_cast<uint8_t>(s >> 8);
            p[2] = static_cast<uint8_t>(s >> 16);
        }
    } else {
        for (int64_t i = 0; i < count; i++, p += 2) {
            uint32_t s = static_cast<uint32_t>(pcm_buffer[i]);
            p[0] = static_cast<uint8_t>(s);
            p[1] = static_cast<uint8_t>(s >> 8);
        }
    }
    std::fwrite(packed, 1, static_cast<size_t>(p - packed), out);
}

// Everything the program allocates; released on every return path.
struct Resources {
    aacd_config *config = nullptr;
    // The pointers as malloc returned them. The decoder gets aligned copies in chunks[i].base,
    // which must not be passed to free.
    void *chunk_alloc[AACD_MAX_CHUNKS] = {};
    uint8_t *window = nullptr;
    aacd_pce *pce = nullptr;
    FILE *in = nullptr;
    FILE *out = nullptr;

    // Runs when the function returns. std::exit does not destroy locals; on those paths the C
    // library closes the streams as the process ends.
    ~Resources()
    {
        if (in)
            std::fclose(in);
        if (out)
            std::fclose(out);
        for (void *p : chunk_alloc)
            std::free(p);
        std::free(config);
        std::free(window);
        std::free(pce);
    }
};

// Moves the next n bytes of the input into the window; they become the decoder's input.
void take_window(Position &pos, uint8_t *window, int32_t n)
{
    std::memcpy(window, input_buffer + pos.offset, n);
    pos.offset += n;
    pos.remaining -= n;
    pos.total_taken += n;
    pos.window_bytes = n;
}

}  // namespace

// Sets up the decoder's memory, loads the whole input file into input_buffer, detects the
// container and decodes frame by frame. ADTS parses a header before every frame and gives the
// decoder that frame's payload; ADIF parses one header and then feeds windows of up to 4608 bytes.
// After each decode the bytes the decoder did not use are returned to the input, so the next pass
// starts right behind the used ones.
int aac_decoder_test_main(int argc, char **argv)
{
    std::printf("%s \n", aacd_decode_versionInfo());
    if (argc < 3) {
        print_usage(argv[0]);
        std::exit(1);
    }

    Resources res;
    std::printf("\nsize of struct = %d\n", 4);
    res.config = static_cast<aacd_config *>(std::calloc(1, sizeof(aacd_config)));
    if (!res.config)
        return 1;
    aacd_config *config = res.config;
    if (aacd_query_dec_mem(config) != 0) {
        std::printf("Failed to get the memory configuration for the decoder\n");
        return 1;
    }
    int32_t chunks = std::clamp<int32_t>(config->num_chunks, 0, AACD_MAX_CHUNKS);
    for (int32_t i = 0; i < chunks; i++) {
        aacd_mem_chunk &c = config->chunks[i];
        if (c.size < 0)
            return 1;
        // Spare bytes for the alignment on every chunk, whatever its memory type.
        res.chunk_alloc[i] = std::malloc(static_cast<size_t>(c.size) + 3);
        if (!res.chunk_alloc[i])
            return 1;
        // Rounds up to a multiple of 4: an address ending in 1 moves up by 3, which the 3 spare
        // bytes cover, so c.size bytes still fit behind the aligned base.
        auto addr = (reinterpret_cast<uintptr_t>(res.chunk_alloc[i]) + 3) & ~uintptr_t{3};
        c.base = reinterpret_cast<void *>(addr);
        std::memset(c.base, 0, static_cast<size_t>(c.size));
    }

    int bits = 16;
    if (argc > 3) {
        if (!std::strcmp(argv[3], "24")) {
            bits = 24;
        } else if (std::strcmp(argv[3], "16")) {
            print_usage(argv[0]);
            std::printf("<output bits per sample> is 16 or 24\n");
            std::exit(1);
        }
    }
    config->output_bits = bits;

    char in_name[kNameBuffer], out_name[kNameBuffer];
    // 127 characters and the terminator fit; a name of 128 ends the program with status 21.
    if (std::strlen(argv[1]) >= sizeof(in_name))
        std::exit(kExitNameTooLong);
    std::strcpy(in_name, argv[1]);

    std::printf(" Initializing decoder..");
    aacd_decoder_init(config);
    std::printf("Done\n");

    res.in = std::fopen(in_name, "rb");
    if (!res.in) {
        std::printf("Couldn't open input file %s\n", in_name);
        std::exit(1);
    }
    // Checked before the output is created, so a refused name leaves no file behind.
    if (std::strlen(argv[2]) > kMaxOutputName)
        std::exit(kExitNameTooLong);
    std::strcpy(out_name, argv[2]);
    res.out = std::fopen(out_name, "wb");
    if (!res.out) {
        std::printf("Couldn't open output file %s\n", out_name);
        return 1;
    }

    long size = -1;
    if (std::fseek(res.in, 0, SEEK_END) == 0)
        size = std::ftell(res.in);
    // A file of exactly 11059200 bytes is accepted, one byte more is refused.
    if (size > kInputBufferSize) {
        std::printf("Application Error: InputFileSize > InputBufferSize\n");
        std::printf("Application Error: \nInputFileSize=%d \nInputBufferSize=%d\n",
                    static_cast<int>(size), kInputBufferSize);
        std::exit(1);
    }
    std::rewind(res.in);
    // A failed seek leaves size at -1, which passes the limit above and must be caught here before
    // the cast to size_t. An empty file gets through and is then refused by detect_stream, which
    // sees only zero bits.
    if (size < 0 || std::fread(input_buffer, 1, static_cast<size_t>(size), res.in) !=
                        static_cast<size_t>(size)) {
        std::printf("Bitstream not read correctly\n");
        return 1;
    }
    res.window = static_cast<uint8_t *>(std::malloc(kWindowSize));
    if (!res.window) {
        std::printf("Not Enough Memory!\n");
        std::exit(1);
    }
    uint8_t *window = res.window;
    std::printf(" Decoding %s\n", in_name);

    const int32_t input_size = static_cast<int32_t>(size);
    // Bounded by the file's size, not the buffer's, so bytes left in the static buffer by an
    // earlier call in the same process are not read as headers.
    BitReader br(input_buffer, static_cast<size_t>(input_size));
    br.reset(0);
    StreamKind kind = detect_stream(br);
    if (kind == StreamKind::unknown) {
        std::printf("InputFile is not AAC\n");
        std::exit(1);
    }
    const bool adts = kind == StreamKind::adts;

    Position pos{};
    pos.remaining = input_size;
    aacd_stream_header header{};
    const uint8_t *dec_in = window;
    int32_t last_consumed = 0;
    bool adif_first = false;

    if (!adts) {
        // detect_stream has already used 32 bits, and the header parser expects the identifier
        // again.
        br.reset(0);
        const char *why = parse_adif_header(br, &header);
        if (why) {
            std::printf("ADIF header error: %s\n", why);
            std::exit(1);
        }
        // res takes ownership of the calloc'ed records; header.pce keeps pointing at them for the
        // decoder, so they must outlive the loop.
        res.pce = header.pce;
        pos.bits_consumed = static_cast<int32_t>(br.consumed_bits());
        int32_t header_bytes = pos.bits_consumed / 8;
        pos.offset = header_bytes;
        pos.remaining -= header_bytes;
        // The first window is taken before the loop. If 3000 bytes follow the header, remaining
        // drops to 0 at once, and only adif_first lets the loop run; it also keeps the first pass
        // from copying a window again.
        take_window(pos, window, std::min(pos.remaining, kWindowSize));
        adif_first = true;
    }
    config->stream_header = &header;
    config->bitstream_type = adts ? AACD_BITSTREAM_ADTS : AACD_BITSTREAM_ADIF;

    aacd_frame_info info{};
    while (pos.remaining > 0 || adif_first) {
        int32_t status = config->status ? *config->status : 0;
        if (adts) {
            // The reset restarts the bit count, so bits_consumed covers the header plus any bytes
            // skipped while searching for the sync word.
            br.reset(static_cast<size_t>(pos.offset));
            int32_t frame_length = 0;
            AdtsHeaderResult hr = parse_adts_header(br, &header, &frame_length);
            if (hr == AdtsHeaderResult::no_sync) {
                std::printf("ADTS sync word not found\n");
                std::exit(1);
            }
            if (hr == AdtsHeaderResult::truncated) {
                std::printf("ADTS header cut short by the end of the input\n");
                std::exit(1);
            }
            pos.bits_consumed = static_cast<int32_t>(br.consumed_bits());
            pos.offset += pos.bits_consumed / 8;
            pos.remaining -= pos.bits_consumed / 8;

            // frame_length counts the header, taken here as 7 bytes. With a CRC the header is 9
            // bytes, so a 400-byte frame gives 393 although 391 are left; if the decoder uses 391,
            // the other 2 are returned below. A length of 4615 just fills the window, 4616 is
            // refused.
            int32_t payload = frame_length - 7;
            if (payload < 0 || payload > kWindowSize) {
                std::printf("ADTS Header ERROR!\n");
                std::exit(1);
            }
            // A last frame cut off by the end of the file is passed on short, and the decoder
            // reports the end of input.
            int32_t n = std::min(payload, pos.remaining);
            if (pos.offset + n > kInputBufferSize) {
                std::printf("bitstream_buf_index Error!\n");
                std::exit(1);
            }
            take_window(pos, window, n);
            dec_in = window;
        } else if (!adif_first && status > 0) {
            int32_t n = std::min(pos.remaining, kWindowSize);
            // True when less than a full window is left or the decoder used any bytes since the
            // last copy. With 4608 bytes available and 500 used, 4108 is below 4608, and the
            // window is refilled from the first unused byte.
            if (n - pos.adif_consumed < kWindowSize) {
                take_window(pos, window, n);
                pos.adif_consumed = 0;
                dec_in = window;
            } else {
                // A full window the decoder took nothing from cannot make progress.
                if (last_consumed == 0)
                    break;
                // Decode on from the rest of the current window.
                int32_t rest = pos.window_bytes - last_consumed;
                dec_in += last_consumed;
                pos.offset += rest;
                pos.remaining -= rest;
                pos.window_bytes = rest;
            }
        }
        adif_first = false;

        int32_t rc = aacd_decode_frame(config, &info, pcm_buffer, dec_in, pos.window_bytes);
        status = config->status ? *config->status : 0;
        // End of input is a normal finish and does not print this by itself; a frame error in the
        // status does, even when rc is AACD_OK.
        if (status == AACD_STATUS_FRAME_ERROR || (rc != AACD_OK && rc != AACD_END_OF_INPUT))
            std::printf("next frame maybe error huffman!\n");
        if (rc != AACD_OK) {
            if (const char *text = return_code_text(rc))
                std::fputs(text, stdout);
            if (rc == AACD_END_OF_INPUT) {
                write_pcm(res.out, info, bits);
                break;
            }
            // ADIF has no sync word to find the next frame by, so an error ends the run. ADTS
            // carries on, and the next header search picks up the following frame.
            if (!adts)
                break;
        }

        // The clamp keeps unused between 0 and the window size, so offset cannot move back past
        // the window's start. With 4608 bytes in the window and 3000 bits used, consumed is 375
        // and 4233 bytes are returned.
        int32_t consumed = std::clamp(info.bits_consumed / 8, 0, pos.window_bytes);
        int32_t unused = pos.window_bytes - consumed;
        pos.remaining += unused;
        pos.offset -= unused;
        if (!adts)
            pos.adif_consumed += consumed;
        last_consumed = consumed;
        // A frame with a lower status writes no samples, though its bytes still count as consumed.
        if (status > AACD_STATUS_STARTED)
            write_pcm(res.out, info, bits);
        std::fflush(stdout);
    }
    // Decoder errors that left the loop also end here; the tests expect status 0 for a refused 5.1
    // stream.
    return 0;
}
