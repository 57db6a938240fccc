#include "platform/io/bounded_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/io/json_text.hpp"

namespace dive {
namespace {

// The bound holds on what is read, not on what the file says it holds: files of /proc report a size of 0 and a
// file may grow while we read it.
TEST(BoundedFile, TheBoundHoldsOnTheBytesRead) {
    const auto dir = std::filesystem::temp_directory_path() / ("reefdive-bounded-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "ten.txt";
    std::ofstream(file) << "0123456789";
    EXPECT_EQ(readBoundedFile(file, 10).text, "0123456789");
    EXPECT_EQ(readBoundedFile(file, 9).status, BoundedRead::Status::TooLarge);
    std::filesystem::remove_all(dir);

    ASSERT_EQ(std::filesystem::file_size("/proc/self/maps"), 0u);  // what the kernel claims
    const BoundedRead maps = readBoundedFile("/proc/self/maps", 64);
    EXPECT_EQ(maps.status, BoundedRead::Status::TooLarge);
    EXPECT_EQ(maps.problem, "is larger than the 64 bytes it may hold");
    EXPECT_TRUE(maps.text.empty());
    EXPECT_TRUE(readBoundedFile("/proc/self/maps", 1u << 20).ok());
}

TEST(JsonText, NestingIsCountedOutsideStringsOnly) {
    EXPECT_EQ(jsonNestingDepth(R"({"a": [1, {"b": "[[[{{{\"]]"}], "c": []})"), 3);
    EXPECT_EQ(jsonNestingDepth("7"), 0);
    EXPECT_THROW(parseJsonBounded("[[[]]]", 100, 2), JsonTextError);
    EXPECT_THROW(parseJsonBounded("[1, 2]", 5, 2), JsonTextError);
    EXPECT_EQ(parseJsonBounded("[[1]]", 5, 2)[0][0], 1);
}

}  // namespace
}  // namespace dive
