#pragma once
// JSON data files: bounded before the library sees them (it copies and compares trees recursively, so a file nested
// a million deep must never become a tree), and the library's errors told without its internal tags.
// For the runtime's readers (their .cpp files); game headers never include it.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dive {

class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The deepest nesting of lists and objects in the text, strings skipped.
int jsonNestingDepth(std::string_view text);

// Parses `text`; throws JsonTextError ("not valid JSON: ...", "... nest deeper than 64 levels", "... bytes is
// more than ...") when it is too large, nests too deep or is not JSON. Numbers too large for a double are errors.
nlohmann::json parseJsonBounded(std::string_view text, size_t maxBytes, int maxDepth);

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string jsonLibraryMessage(const std::exception& e);

}  // namespace dive
