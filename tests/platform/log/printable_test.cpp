#include "platform/log/printable.hpp"

#include <gtest/gtest.h>

namespace dive {
namespace {

TEST(Printable, KeepsTextAndWritesEverythingElseAsEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, [1, 2] \\ 'quoted'", "plain text, [1, 2] \\ 'quoted'"},
        {"Погружение", "Погружение"},                           // Cyrillic stays readable
        {"\xe2\x82\xac \xf0\x9f\x90\xa0", "\xe2\x82\xac \xf0\x9f\x90\xa0"},  // three- and four-byte sequences
        {"bell\x07 esc\x1b[31m", "bell\\x07 esc\\x1b[31m"},
        {"tab\tnew\nline\x7f", "tab\\x09new\\x0aline\\x7f"},
        {"\x9b" "31m csi", "\\x9b31m csi"},               // a lone C1 byte some terminals obey
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},                 // the same control, well encoded
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc0\xaf", "\\xc0\\xaf"},                          // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a surrogate
        {"cut \xd0", "cut \\xd0"},                           // a sequence cut short at the end
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(printable(in), out) << in;
}

}  // namespace
}  // namespace dive
