// Test streams for the AAC decoder tests, made at test time: ffmpeg-encoded ADTS clips, a
// CRC-protected rewrite, an ADIF rewrite, and the reference decoders' PCM (faad CLI, ffmpeg).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace aactest {

using Bytes = std::vector<uint8_t>;

// MSB-first bit writer for hand-made headers.
class BitWriter {
public:
    void put(uint32_t value, int bits);
    void align();
    Bytes &bytes() { return out_; }

private:
    Bytes out_;
    size_t used_ = 0;
};

Bytes read_file(const std::string &path);
void write_file(const std::string &path, const Bytes &data);
bool file_exists(const std::string &path);

struct RunResult {
    int status = -1;     // exit status, or -1 when the program did not exit normally
    std::string output;  // stdout and stderr together
};
RunResult run(const std::vector<std::string> &argv);

// Returns dir/name, calling make(path) first when it is missing. Concurrent test processes
// share the directory: one makes the file under a lock, the others wait and reuse it.
std::string cached(const std::string &dir, const std::string &name,
                   const std::function<void(const std::string &path)> &make);

// A clip of tones encoded by ffmpeg's AAC encoder into ADTS. channels 6 gives a 5.1 layout.
void encode_adts(const std::string &path, int channels, int rate, double seconds);

struct AdtsFrame {
    size_t offset;        // of the header
    size_t length;        // whole frame, header included
    size_t header_bytes;  // 7, or 9 with CRC
};
std::vector<AdtsFrame> split_adts(const Bytes &stream);

// Same frames with protection: each header gets a 16-bit CRC (over the header; the decoders
// under test do not check it) and the frame length grows by 2.
Bytes add_crc(const Bytes &adts);

struct AdifOptions {
    bool copyright_id = true;  // exercises the 72-bit identifier skip
    int bitstream_type = 0;    // 0 constant rate (with buffer fullness), 1 variable
    std::string comment = "tessa";
};
// An ADIF stream with the ADTS stream's raw data blocks and a PCE matching its first header.
Bytes make_adif(const Bytes &adts, const AdifOptions &opt);

// Raw PCM from the faad command-line decoder (bits 16 or 24).
Bytes faad_pcm(const std::string &path, int bits);
// 16-bit PCM from ffmpeg's decoder.
Bytes ffmpeg_pcm(const std::string &path);

std::vector<int16_t> as_s16(const Bytes &pcm);
// Signal-to-noise ratio of test against ref, test delayed by offset samples.
double snr_db(const std::vector<int16_t> &ref, const std::vector<int16_t> &test, size_t offset);

}  // namespace aactest
