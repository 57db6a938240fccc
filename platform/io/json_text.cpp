/*
 * Parses JSON only after its size and nesting have passed their limits, and turns the library's
 * exceptions into JsonTextError, so that callers have one type to catch.
 */
#include "platform/io/json_text.hpp"

#include <algorithm>

namespace dive {

int jsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string. Brackets inside strings
            // do not count: {"a":["]"]} has depth 2. Mismatched brackets are left for the parser
            // to reject.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string jsonLibraryMessage(const std::exception& e) {
    std::string what = e.what();
    // Cuts the library's tag: "[json.exception.parse_error.101] parse error" becomes "parse
    // error". A message of another form is returned whole.
    if (what.rfind("[json.exception.", 0) == 0)
        if (const auto end = what.find("] "); end != std::string::npos) return what.substr(end + 2);
    return what;
}

nlohmann::json parseJsonBounded(std::string_view text, size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes)
        throw JsonTextError(std::to_string(text.size()) + " bytes is more than the " + std::to_string(maxBytes) +
                            " such a file may hold");
    // Measured on the raw text, before any nested value is built.
    if (jsonNestingDepth(text) > maxDepth)
        throw JsonTextError("lists and objects nest deeper than " + std::to_string(maxDepth) + " levels");
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers too large for a double, which the parser reports as another kind.
        throw JsonTextError("not valid JSON: " + jsonLibraryMessage(e));
    }
}

}  // namespace dive
