/*
 * Produces audio test material by running the ffmpeg and faad programs and by rewriting their
 * output in memory. A clip is encoded once by encode_adts, normally through cached, then read back
 * and cut by split_adts, whose frame table add_crc and make_adif use to re-wrap the same raw
 * blocks. For comparison, faad_pcm and ffmpeg_pcm decode a file to headerless PCM, which as_s16
 * and snr_db can turn into a figure. The tools all go through run, which reports the exit status
 * and leaves its callers to judge it.
 */
#include "aac_streams.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char **environ;

namespace aactest {

Bytes read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_file(const std::string &path, const Bytes &data)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(data.data()), static_cast<std::streamsize>(data.size()));
    // Tested after the write, so a failed open is caught here too: writing to a stream that did
    // not open leaves it failed.
    if (!f)
        throw std::runtime_error("cannot write " + path);
}

bool file_exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Both output streams of the child share one pipe, which is drained before waiting, since a child
// blocked on a full pipe would never exit. argv must hold at least the program name.
RunResult run(const std::vector<std::string> &argv)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tools never read the test's standard input (ffmpeg would, and stop in a background job).
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The child carries out these actions in order, so the pipe's write end is duplicated onto 1
    // and 2 before the originals are closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    // The result is an error number, not -1 with errno. A program that cannot be executed may
    // instead show up as exit status 127.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    RunResult r;
    char buf[4096];
    ssize_t n;
    // End of file comes only when every copy of the write end is closed, so the parent had to
    // close its own first or this loop would hang.
    while ((n = ::read(fds[0], buf, sizeof(buf))) > 0)
        r.output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return r;
}

std::string cached(const std::string &dir, const std::string &name,
                   const std::function<void(const std::string &path)> &make)
{
    ::mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + name;
    if (file_exists(path))
        return path;
    int lock = ::open((dir + "/.lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock < 0)
        throw std::runtime_error("cannot lock " + dir);
    ::flock(lock, LOCK_EX);
    // Checked again under the lock: another process may have made the file while this one waited.
    if (!file_exists(path)) {
        // Made under a temporary name, so a reader never sees a half-written file.
        std::string tmp = path + ".part";
        try {
            make(tmp);
        } catch (...) {
            ::close(lock);
            // The final name was never created, so a later call tries again.
            throw;
        }
        ::rename(tmp.c_str(), path.c_str());
    }
    ::close(lock);
    // Catches both a failed rename and a make that returned without writing anything.
    if (!file_exists(path))
        throw std::runtime_error("could not make " + path);
    return path;
}

void encode_adts(const std::string &path, int channels, int rate, double seconds)
{
    // One tone per channel, so a channel mix-up shows.
    std::string graph;
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    // Tones are 110 Hz apart: stereo gets 330 and 440, and six channels run up to 880.
    for (int c = 0; c < channels; c++) {
        argv.insert(argv.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=" + std::to_string(330 + 110 * c) +
                                     ":sample_rate=" + std::to_string(rate) +
                                     ":duration=" + std::to_string(seconds)});
        graph += "[" + std::to_string(c) + ":a]";
    }
    // For stereo the graph reads "[0:a][1:a]amerge=inputs=2". Mono needs no merge and leaves the
    // graph unused.
    if (channels > 1) {
        graph += "amerge=inputs=" + std::to_string(channels);
        if (channels == 6)
            graph += ",channelmap=channel_layout=5.1";
        argv.insert(argv.end(), {"-filter_complex", graph});
    }
    // The format is named outright because the path may end in ".part", from which ffmpeg could
    // not infer it.
    argv.insert(argv.end(), {"-c:a", "aac", "-b:a", channels > 2 ? "256k" : "128k", "-f", "adts", path});
    RunResult r = run(argv);
    if (r.status != 0)
        throw std::runtime_error("ffmpeg failed: " + r.output);
}

std::vector<AdtsFrame> split_adts(const Bytes &s)
{
    std::vector<AdtsFrame> frames;
    size_t pos = 0;
    // A tail shorter than a 7-byte header is ignored.
    while (pos + 7 <= s.size()) {
        if (s[pos] != 0xFF || (s[pos + 1] & 0xF0) != 0xF0)
            throw std::runtime_error("ADTS sync lost at " + std::to_string(pos));
        bool protection_absent = s[pos + 1] & 1;
        // The 13-bit length is spread over three bytes as 2, 8 and 3 bits. Low bits 0, then 0x2E
        // and 0x7F, give 46 * 8 + 3 = 371.
        size_t len = ((s[pos + 3] & 3u) << 11) | (size_t{s[pos + 4]} << 3) | (s[pos + 5] >> 5);
        frames.push_back({pos, len, protection_absent ? 7u : 9u});
        pos += len;
    }
    return frames;
}

namespace {

// Bitwise CRC, most significant bit first, with polynomial 0x8005, start value 0xFFFF and no final
// inversion.
uint16_t crc16(const uint8_t *p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; i++) {
        crc ^= static_cast<uint16_t>(p[i] << 8);
        for (int b = 0; b < 8; b++)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
    }
    return crc;
}

}  // namespace

// Bytes start at zero, so only one bits need setting. On an empty writer, put(1, 2) leaves 0x40.
// bits must not exceed 32.
void BitWriter::put(uint32_t value, int bits)
{
    for (int i = bits - 1; i >= 0; i--) {
        if (used_ % 8 == 0)
            out_.push_back(0);
        if ((value >> i) & 1)
            out_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
        used_++;
    }
}

void BitWriter::align()
{
    while (used_ % 8)
        put(0, 1);
}

Bytes add_crc(const Bytes &adts)
{
    Bytes out;
    for (const AdtsFrame &f : split_adts(adts)) {
        if (f.header_bytes != 7)
            throw std::runtime_error("stream already protected");
        uint8_t h[7];
        std::copy_n(adts.begin() + static_cast<long>(f.offset), 7, h);
        // Splits the new length back into the fields split_adts reads, keeping the neighbouring
        // bits. A frame of 371 becomes 373, so h[4] is 0x2E and the top three bits of h[5] are 5.
        size_t len = f.length + 2;
        h[1] &= 0xFE;  // protection present
        h[3] = static_cast<uint8_t>((h[3] & 0xFC) | ((len >> 11) & 3));
        h[4] = static_cast<uint8_t>(len >> 3);
        h[5] = static_cast<uint8_t>((h[5] & 0x1F) | ((len & 7) << 5));
        // Computed after the header is patched, so it covers the bytes actually written.
        uint16_t crc = crc16(h, 7);
        out.insert(out.end(), h, h + 7);
        out.push_back(static_cast<uint8_t>(crc >> 8));
        out.push_back(static_cast<uint8_t>(crc));
        auto raw = adts.begin() + static_cast<long>(f.offset + 7);
        out.insert(out.end(), raw, raw + static_cast<long>(f.length - 7));
    }
    return out;
}

Bytes make_adif(const Bytes &adts, const AdifOptions &opt)
{
    std::vector<AdtsFrame> frames = split_adts(adts);
    if (frames.empty())
        throw std::runtime_error("no frames");
    int sf_index = (adts[2] >> 2) & 0xF;
    // The 3-bit channel field straddles two bytes: stereo has 0 in the first and binary 10 at the
    // top of the second.
    int channels = ((adts[2] & 1) << 2) | (adts[3] >> 6);
    if (channels < 1 || channels > 2)
        throw std::runtime_error("ADIF generator takes mono or stereo");

    BitWriter w;
    w.put(0x41444946, 32);  // "ADIF"
    w.put(opt.copyright_id, 1);
    if (opt.copyright_id)
        for (int i = 0; i < 9; i++)
            w.put(0xA0u + static_cast<uint32_t>(i), 8);
    w.put(0, 1);  // original/copy
    w.put(0, 1);  // home
    w.put(static_cast<uint32_t>(opt.bitstream_type), 1);
    w.put(128000, 23);
    // This count is stored minus one, unlike the element counts below, which are stored as they
    // are.
    w.put(0, 4);  // one program
    if (opt.bitstream_type == 0)
        w.put(0x2345, 20);  // buffer fullness
    w.put(0, 4);            // instance tag
    // Object type is also stored minus one, which is why the decoder compares it with kAotLc - 1.
    w.put(1, 2);            // LC
    w.put(static_cast<uint32_t>(sf_index), 4);
    w.put(1, 4);  // one front element
    w.put(0, 4);  // side
    w.put(0, 4);  // back
    w.put(0, 2);  // LFE
    w.put(0, 3);  // associated data
    w.put(0, 4);  // coupling
    w.put(0, 1);  // mono mixdown
    w.put(0, 1);  // stereo mixdown
    w.put(0, 1);  // matrix mixdown
    // Set for stereo, making the single front element a channel pair.
    w.put(channels == 2, 1);
    w.put(0, 4);
    w.align();
    // The length field has 8 bits, so a comment can be at most 255 bytes.
    w.put(static_cast<uint32_t>(opt.comment.size()), 8);
    for (char c : opt.comment)
        w.put(static_cast<uint8_t>(c), 8);
    w.align();

    Bytes out = w.bytes();
    // Only raw blocks are copied. Using header_bytes drops the CRC as well when the source is
    // protected.
    for (const AdtsFrame &f : frames) {
        auto raw = adts.begin() + static_cast<long>(f.offset + f.header_bytes);
        out.insert(out.end(), raw, raw + static_cast<long>(f.length - f.header_bytes));
    }
    return out;
}

Bytes faad_pcm(const std::string &path, int bits)
{
    // Named per process: tests running at once may decode the same file.
    std::string out = path + "." + std::to_string(::getpid()) + ".faad" + std::to_string(bits) + ".raw";
    RunResult r = run({"faad", "-q", "-f", "2", "-b", bits == 24 ? "2" : "1", "-o", out, path});
    // Success is judged by the output file, not by faad's exit status.
    if (!file_exists(out))
        throw std::runtime_error("faad made no output: " + r.output);
    Bytes pcm = read_file(out);
    ::unlink(out.c_str());
    return pcm;
}

Bytes ffmpeg_pcm(const std::string &path)
{
    std::string out = path + "." + std::to_string(::getpid()) + ".ffmpeg.raw";
    RunResult r = run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i", path, "-f",
                       "s16le", out});
    if (r.status != 0)
        throw std::runtime_error("ffmpeg decode failed: " + r.output);
    Bytes pcm = read_file(out);
    ::unlink(out.c_str());
    return pcm;
}

std::vector<int16_t> as_s16(const Bytes &pcm)
{
    std::vector<int16_t> s(pcm.size() / 2);
    // Low byte first, matching s16le: bytes 0x00 0x80 give -32768. An odd last byte is dropped.
    for (size_t i = 0; i < s.size(); i++)
        s[i] = static_cast<int16_t>(pcm[2 * i] | (pcm[2 * i + 1] << 8));
    return s;
}

// Only the overlapping part counts, and offset is in array elements, so one stereo sample time is
// 2. A reference of 1000 with a constant error of 10 gives 40 dB.
double snr_db(const std::vector<int16_t> &ref, const std::vector<int16_t> &test, size_t offset)
{
    double signal = 0, noise = 0;
    for (size_t i = 0; i < ref.size() && i + offset < test.size(); i++) {
        double d = double(ref[i]) - double(test[i + offset]);
        signal += double(ref[i]) * ref[i];
        noise += d * d;
    }
    // Identical input would divide by zero. An empty overlap also ends here and returns infinity,
    // so callers need to check the lengths themselves.
    if (noise == 0)
        return INFINITY;
    return 10 * std::log10(signal / noise);
}

}  // namespace aactest
