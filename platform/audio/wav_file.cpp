/*
 * Converts between clips and WAV bytes held in memory. The writer builds the complete file image,
 * header first, and only then opens the target. The reader loads the whole file, walks its chunks
 * to find the format and the sample data, checks both, and converts to float. Failures found here
 * go through fail(), so the message names the path.
 */
#include "platform/audio/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace dive {

namespace {

// WAV numbers are little-endian. Shifting bytes out one by one gives that order whatever the
// host's own is.
void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters, so a shorter tag has to be padded, as "fmt " is.
void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
    throw std::runtime_error("WAV file '" + path.string() + "': " + what);
}

}  // namespace

void writeWav(const AudioClip& clip, const std::filesystem::path& path, WavFormat format) {
    const bool pcm = format == WavFormat::Pcm16;
    const uint16_t bytesPer = pcm ? 2 : 4;
    const auto channels = static_cast<uint16_t>(clip.channels());
    const auto dataBytes = static_cast<uint32_t>(clip.samples().size() * bytesPer);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // The RIFF size leaves out its own tag and size field: the 44 header bytes less 8 give 36.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    // 1 is the WAV code for integer PCM, 3 for IEEE float; readWav() tests for the same two.
    put16(b, pcm ? 1 : 3);
    put16(b, channels);
    put32(b, AudioClip::kSampleRate);
    // Bytes per second: 16-bit stereo at 48000 Hz gives 48000 * 2 * 2 = 192000.
    put32(b, AudioClip::kSampleRate * channels * bytesPer);
    put16(b, static_cast<uint16_t>(channels * bytesPer));
    put16(b, static_cast<uint16_t>(bytesPer * 8));
    putTag(b, "data");
    put32(b, dataBytes);
    for (float s : clip.samples()) {
        if (pcm) {
            // Clamping first keeps the result within 16 bits: 1.5 is stored as 32767, -1.0 as
            // -32767 and 0.5 as 16384.
            long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
            put16(b, static_cast<uint16_t>(static_cast<int16_t>(q)));
        } else {
            uint32_t bits;
            std::memcpy(&bits, &s, 4);
            put32(b, bits);
        }
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) fail(path, "cannot be opened for writing");
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // The stream buffers, so a full disk may show only once the data is flushed.
    if (!f.flush()) fail(path, "could not be written completely");
}

AudioClip readWav(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) fail(path, "cannot be opened");
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        fail(path, "not a RIFF/WAVE file");
    }
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;
    // Chunks may come in any order and unknown ones are skipped. Fewer than 8 bytes left cannot
    // hold a chunk header and end the walk.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint8_t* chunk = b.data() + at;
        size_t size = get32(chunk + 4);
        // Everything read from a chunk below relies on this check that its body lies inside the
        // buffer.
        if (at + 8 + size > b.size()) fail(path, "chunk '" + std::string(chunk, chunk + 4) + "' runs past the end");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read here end 24 bytes into the chunk: 8 of header and 16 of body.
            if (size < 16) fail(path, "fmt chunk too short");
            format = get16(chunk + 8);
            channels = get16(chunk + 10);
            rate = get32(chunk + 12);
            bits = get16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Points into b, which must stay unchanged until the samples are converted.
            data = chunk + 8;
            dataBytes = size;
        }
        // A body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!format) fail(path, "no fmt chunk");
    if (!data) fail(path, "no data chunk");
    const bool pcm16 = format == 1 && bits == 16, float32 = format == 3 && bits == 32;
    if (!pcm16 && !float32) {
        fail(path, "sample format " + std::to_string(format) + " with " + std::to_string(bits) +
                       " bits is not supported (16-bit PCM or 32-bit float only)");
    }
    if (rate != static_cast<uint32_t>(AudioClip::kSampleRate)) {
        fail(path, "sample rate " + std::to_string(rate) + " Hz, the game mixes at " +
                       std::to_string(AudioClip::kSampleRate) + " Hz");
    }
    if (channels != 1 && channels != 2) fail(path, std::to_string(channels) + " channels, only 1 or 2 are supported");
    const size_t bytesPer = pcm16 ? 2 : 4;
    std::vector<float> samples(dataBytes / bytesPer);
    for (size_t i = 0; i < samples.size(); ++i) {
        const uint8_t* p = data + i * bytesPer;
        if (pcm16) {
            // The same scale as in writeWav(), so 32767 reads back as exactly 1.0.
            samples[i] = static_cast<float>(static_cast<int16_t>(get16(p))) / 32767.0f;
        } else {
            uint32_t v = get32(p);
            std::memcpy(&samples[i], &v, 4);
        }
    }
    // Drops an incomplete last frame: 5 stereo samples become 4. The channel check above rules out
    // a division by zero.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    try {
        // A clip the constructor rejects is reported as a runtime_error with the path, like other
        // bad files.
        return AudioClip(path.stem().string(), channels, std::move(samples));
    } catch (const std::invalid_argument& e) {
        fail(path, e.what());
    }
}

}  // namespace dive
