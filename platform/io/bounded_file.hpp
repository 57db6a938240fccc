#pragma once
// Whole data files, read the careful way: opened without blocking (a named pipe or a device in place of a file must
// not hang start-up), read only when they are regular files, and never more than a bound (a file may grow, or lie
// about its size, while we read it).
#include <cstddef>
#include <filesystem>
#include <string>

namespace dive {

struct BoundedRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    std::string text;
    // What went wrong, without the path ("is a named pipe, not a regular file"); empty when Ok.
    std::string problem;
    int err = 0;  // errno of a failed open or read

    bool ok() const { return status == Status::Ok; }
};

BoundedRead readBoundedFile(const std::filesystem::path& path, size_t maxBytes);

}  // namespace dive
