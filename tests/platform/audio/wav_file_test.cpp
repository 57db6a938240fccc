/*
 * Writes clips to WAV files and reads them back, then gives the reader hand-built broken files and
 * checks that each error names both the file and the fault. The fixture makes a directory for each
 * test and removes it afterwards, so the tests can use fixed file names inside it.
 */
#include "platform/audio/wav_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace dive {
namespace {

namespace fs = std::filesystem;

class WavFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test runs going on at the same time out
        // of each other's directory.
        dir_ = fs::temp_directory_path() /
               ("reefdive-wav-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// 480 interleaved frames: the first channel is a slow ramp up from -0.5, the second jumps between
// -1.0 and 0.9. Swapped channels would show at once, and -1.0 tests the lower end of the 16-bit
// range.
AudioClip Stereo() {
    std::vector<float> s;
    for (int n = 0; n < 480; ++n) {
        s.push_back(static_cast<float>(n) / 480.0f - 0.5f);
        s.push_back(n % 2 ? 0.9f : -1.0f);
    }
    return AudioClip("stereo", 2, s);
}

TEST_F(WavFile, RoundTripsBothFormats) {
    AudioClip clip = Stereo();
    struct Case {
        WavFormat format;
        float tolerance;
        uintmax_t size;
    };
    // The size is a 44-byte header plus frames times channels times bytes per sample: 44 + 1920 =
    // 1964 for Pcm16 and 44 + 3840 = 3884 for Float32. Pcm16 may be off by about one 16-bit step,
    // while floats must come back exactly.
    for (Case c : {Case{WavFormat::Pcm16, 1.0f / 32767.0f, 44 + 480 * 2 * 2},
                   Case{WavFormat::Float32, 0.0f, 44 + 480 * 2 * 4}}) {
        fs::path p = dir_ / (c.format == WavFormat::Pcm16 ? "pcm.wav" : "float.wav");
        writeWav(clip, p, c.format);
        EXPECT_EQ(fs::file_size(p), c.size);
        AudioClip back = readWav(p);
        // The name "stereo" does not survive the trip: the reader names the clip after the file,
        // here "pcm" or "float".
        EXPECT_EQ(back.name(), p.stem().string());
        ASSERT_EQ(back.channels(), 2);
        ASSERT_EQ(back.frames(), clip.frames());
        for (size_t i = 0; i < clip.samples().size(); ++i) {
            ASSERT_NEAR(back.samples()[i], clip.samples()[i], c.tolerance) << i;
        }
    }
}

// Builds only the 44 bytes before the samples. dataBytes is the length the header claims, and no
// data is added to match it.
std::vector<uint8_t> Header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes) {
    std::vector<uint8_t> b;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    tag("RIFF");
    // The RIFF size leaves out its own field and the tag before it, 8 bytes, hence 36 and not 44.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(format);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(bits);
    tag("data");
    u32(dataBytes);
    return b;
}

TEST_F(WavFile, RejectsFilesItCannotPlayNamingTheFault) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* messagePart;
    };
    // The header claims 1000 bytes of samples but only 10 follow.
    std::vector<uint8_t> truncated = Header(1, 1, 48000, 16, 1000);
    truncated.resize(truncated.size() + 10);
    const Case cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
        {"rate", Header(1, 1, 44100, 16, 0), "sample rate 44100 Hz"},
        {"bits", Header(1, 1, 48000, 8, 0), "8 bits is not supported"},
        {"channels", Header(1, 6, 48000, 16, 0), "6 channels"},
        {"truncated", truncated, "runs past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path p = dir_ / (std::string(c.name) + ".wav");
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before readWav opens it.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                 static_cast<std::streamsize>(c.bytes.size()));
        try {
            readWav(p);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            std::string m = e.what();
            EXPECT_NE(m.find(p.string()), std::string::npos) << m;
            EXPECT_NE(m.find(c.messagePart), std::string::npos) << m;
        }
    }
    EXPECT_THROW(readWav(dir_ / "missing.wav"), std::runtime_error);
    EXPECT_THROW(writeWav(Stereo(), dir_ / "no-such-dir" / "x.wav"), std::runtime_error);
}

}  // namespace
}  // namespace dive
