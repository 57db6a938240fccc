/*
 * Checks which addresses Device::openUrl takes and which it refuses. In headless mode an accepted
 * address goes into a list that the tests read back, while a refused one leaves the list alone and
 * logs a single warning with the reason. The list belongs to Device and outlives a test, so the
 * fixture empties it before and after each one.
 */
#include <gtest/gtest.h>

#include "device_test_support.hpp"
#include "platform/device/device.hpp"
#include "platform/storage/build_settings.hpp"

namespace dive {
namespace {

class OpenUrl : public ::testing::Test {
protected:
    void SetUp() override {
        Device::setHeadless(true);
        Device::clearOpenedUrls();
    }
    void TearDown() override { Device::clearOpenedUrls(); }
};

TEST_F(OpenUrl, WebAddressesAreRecordedInOrderWhenHeadless) {
    // These cover a scheme in capitals, a user and port around the host, a query with a fragment,
    // and blanks written as %20. The comparison below also shows that addresses are recorded
    // unchanged, with the capitals kept.
    const std::vector<std::string> good = {
        "https://play.example.invalid/store/apps/details?id=reefdive",
        "http://example.invalid",
        "HTTPS://EXAMPLE.INVALID/Path",
        "https://player@host.example.invalid:8443/a/b?q=1#top",
        "https://example.invalid/%20spaced%20out",
    };
    test::CapturedLog log;
    for (const auto& url : good) EXPECT_TRUE(Device::openUrl(url)) << url;
    EXPECT_EQ(Device::openedUrls(), good);
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(OpenUrl, TheShippedStoreAddressIsAccepted) {
    // Reads the real settings file from the source tree, so an edit there that openUrl would
    // refuse fails this test.
    const auto s = BuildSettings::load(std::filesystem::path(REEFDIVE_SOURCE_DIR) / "assets" / "build_settings.json");
    EXPECT_TRUE(Device::openUrl(s.storeUrl));
    EXPECT_EQ(Device::openedUrls(), std::vector<std::string>{s.storeUrl});
}

struct RefusedCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* label;
    std::string url;
    const char* reason;
};

// OpenUrl already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time and make it ambiguous.
class OpenUrlRefused : public OpenUrl, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(OpenUrlRefused, WithAWarningAndNothingRecorded) {
    const auto& c = GetParam();
    test::CapturedLog log;
    EXPECT_FALSE(Device::openUrl(c.url));
    EXPECT_TRUE(Device::openedUrls().empty());
    ASSERT_EQ(log.warnings().size(), 1u);
    const std::string& w = log.warnings()[0];
    EXPECT_NE(w.find("not opening address"), std::string::npos) << w;
    EXPECT_NE(w.find(c.reason), std::string::npos) << w;
    // Some refused addresses hold a newline or an escape byte, and the warning must not pass these
    // on raw. The cast is needed because char may be signed: a byte such as 0xc3 would then be
    // negative and fail the comparison.
    for (char ch : w) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << "raw control byte in: " << w;
}

// Each row expects one particular reason, not just a refusal. In OptionLike the dash counts as
// part of the scheme, hence "-https:". A port or a user without a host is still "no host", and
// ShellTrick is expected to fail on its blanks, not on the semicolon.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrlRefused,
    ::testing::Values(RefusedCase{"Empty", "", "empty"},
                      RefusedCase{"LocalFile", "file:///etc/passwd", "not \"file:\""},
                      RefusedCase{"Script", "javascript:alert(1)", "not \"javascript:\""},
                      RefusedCase{"Mail", "mailto:someone@example.invalid", "not \"mailto:\""},
                      RefusedCase{"Ftp", "ftp://example.invalid/x", "not \"ftp:\""},
                      RefusedCase{"CustomHandler", "reefdive://menu", "not \"reefdive:\""},
                      RefusedCase{"OptionLike", "-https://example.invalid", "not \"-https:\""},
                      RefusedCase{"NoScheme", "www.example.invalid", "no scheme"},
                      RefusedCase{"SingleSlash", "https:/example.invalid", "no \"//\""},
                      RefusedCase{"NoHost", "https://", "no host"},
                      RefusedCase{"EmptyHostWithPath", "https:///etc/passwd", "no host"},
                      RefusedCase{"OnlyPort", "https://:443/", "no host"},
                      RefusedCase{"OnlyUser", "https://user@/x", "no host"},
                      RefusedCase{"Blank", "https://example.invalid/a b", "blanks"},
                      RefusedCase{"ShellTrick", "https://example.invalid/;rm -rf ~", "blanks"},
                      RefusedCase{"Newline", "https://example.invalid/\nx", "control"},
                      RefusedCase{"Escape", "https://example.invalid/\x1b[2J", "control"},
                      RefusedCase{"NonAscii", "https://example.invalid/\xc3\xbc", "non-ASCII"},
                      RefusedCase{"TooLong", "https://example.invalid/" + std::string(5000, 'a'), "longer than"}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace dive
