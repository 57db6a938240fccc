// Input scripts: what a hand-written or damaged script is told, and what is never read.
#include "platform/input/scripted_input.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace dive {
namespace {

// Turns the outcome of f into text: the message of a runtime_error, or "(accepted)" when f
// returns. An exception of another type is not caught here and fails the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(ScriptedInput, BadEventsSayWhichAndWhatWasFound) {
    // The first number is the largest unsigned 64-bit value: it must be reported as written, not
    // wrapped to -1. 1e400 is too large even for a double, so parsing fails, while 1e39 fits a
    // double but not a float, whose limit is about 3.4e38, and is refused at the tap. The misspelt
    // keys are intended.
    const std::pair<std::string, const char*> cases[] = {
        {R"([{"frame": 18446744073709551615, "key": "w"}])",
         "s.json: event 0: 'frame' must be an integer in 0..9223372036854775807, got 18446744073709551615"},
        {R"([{"frame": -1, "key": "w"}])", "event 0: 'frame' must be an integer in 0.."},
        {R"([{"time": 1, "key": "w"}, {"time": -2, "key": "w"}])", "event 1: 'time' must be a number of seconds, 0 or more, got -2"},
        {R"([{"time": 1e400, "key": "w"}])", "s.json: not valid JSON: number overflow"},
        {R"([{"time": 1, "tap": [1e39, 0]}])", "event 0: 'tap': expected [x, y] of numbers, got 1e+39, too large for a float"},
        {R"([{"time": 1, "tap": [1, 2, 3]}])", "event 0: 'tap': expected [x, y], got a list of 3"},
        {R"([{"tiem": 1, "key": "w"}])", "event 0: unknown key 'tiem'"},
        {R"([{"time": 1, "frame": 2, "key": "w"}])", "event 0: needs one of 'frame' or 'time'"},
        {R"([{"time": 1, "key": "w", "tap": [1, 2]}])", "event 0: needs one of key, tap, pointer, move, pad"},
        {R"([{"time": 1, "pad": {"left": [0, 1], "rigth": [0, 1]}}])", "event 0: 'pad': unknown key 'rigth'"},
        {R"([{"time": 1, "key": "hyper"}])", "event 0: unknown key 'hyper'"},
        {std::string(10000, '[') + std::string(10000, ']'), "s.json: lists and objects nest deeper than 8 levels"},
    };
    for (auto& [text, expected] : cases) {
        // The lambda captures a structured binding, which needs C++20.
        const std::string msg = errorOf([&] { ScriptedInput::fromJson(text, "s.json"); });
        EXPECT_NE(msg.find(expected), std::string::npos) << msg.substr(0, 300) << "\n  lacks: " << expected;
        // The JSON library starts its messages with this prefix, and it must not reach the person
        // who wrote the script.
        EXPECT_EQ(msg.find("[json.exception"), std::string::npos) << msg;
    }
    std::string many = "[";
    // The loop includes 100000 itself, so it writes 100001 events, one more than allowed. Every
    // event but the first gets a comma before it.
    for (int i = 0; i <= 100000; ++i) many += std::string(i ? "," : "") + R"({"frame":1,"key":"w"})";
    EXPECT_NE(errorOf([&] { ScriptedInput::fromJson(many + "]", "s.json"); })
                  .find("s.json: 100001 events, more than the 100000 a script may hold"),
              std::string::npos);
    // Values right at the edge are still accepted: the largest frame number, a time of 0, and a
    // pad of null.
    EXPECT_EQ(errorOf([] {
                  ScriptedInput::fromJson(R"([{"frame": 9223372036854775807, "key": "w"}, {"time": 0, "pad": null}])",
                                          "s.json");
              }),
              "(accepted)");
}

// Only a regular file of a sane size is read: a device or a named pipe named by mistake is refused at once, where a
// plain read would wait for a writer for ever or grow without end on /dev/zero.
TEST(ScriptedInput, FilesAreReadOnlyWhenRegularAndBounded) {
    const auto dir = std::filesystem::temp_directory_path() / ("reefdive-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto pipe = dir / "pipe.json";
    // Nothing ever opens this pipe for writing, so a reader that simply opened it would hang the
    // test instead of failing it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto huge = dir / "huge.json";
    std::ofstream(huge).close();
    // 64 MiB is 67108864 bytes, sixteen times the limit of 4194304.
    std::filesystem::resize_file(huge, 64u << 20);  // sparse: no disk taken
    const auto good = dir / "good.json";
    std::ofstream(good) << R"([{"frame": 3, "key": "space"}])";
    // The names of the kinds of file are part of what is checked, and a missing file must carry
    // the system's own reason.
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/zero", "input script /dev/zero: is a character device, not a regular file"},
        {pipe.string(), "pipe.json: is a named pipe, not a regular file"},
        {huge.string(), "huge.json: is larger than the 4194304 bytes it may hold"},
        {(dir / "missing.json").string(), "missing.json: cannot open (No such file or directory)"},
        {dir.string(), "is a directory"},
    };
    for (auto& [path, expected] : cases) {
        const std::string msg = errorOf([&] { ScriptedInput::fromFile(path); });
        EXPECT_NE(msg.find(expected), std::string::npos) << msg << "\n  lacks: " << expected;
    }
    // An ordinary small file must still load, or refusing everything would pass the rows above.
    EXPECT_EQ(errorOf([&] { ScriptedInput::fromFile(good.string()); }), "(accepted)");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dive
