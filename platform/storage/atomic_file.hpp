#pragma once
// Whole-file replacement that survives a crash at any instant: the reader sees the old file or the new one,
// never a mix. Temporary file in the same directory, write, fsync, rename over the target, fsync the directory.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dive {

// Empty on success, else what went wrong, naming the path. The target is untouched on failure.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view contents);

// The temporary a writer in process `pid` uses for `path` (hidden, next to it).
std::filesystem::path atomicTemporaryPath(const std::filesystem::path& path, long pid);

// Deletes temporaries of `path` whose writer process is gone (killed mid-save). Returns how many went.
int removeStaleTemporaries(const std::filesystem::path& path);

}  // namespace dive
