/*
 * Checks that a quit request stays set until it is cleared and can be made inside a signal
 * handler. The request is kept by Device between tests, so each test clears it first and last.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "platform/device/device.hpp"

namespace dive {
namespace {

TEST(Quit, RequestStaysUntilCleared) {
    Device::clearQuitRequest();
    EXPECT_FALSE(Device::quitRequested());
    Device::quit();
    EXPECT_TRUE(Device::quitRequested());
    Device::quit();
    EXPECT_TRUE(Device::quitRequested());
    Device::clearQuitRequest();
    EXPECT_FALSE(Device::quitRequested());
}

extern "C" void QuitOnSignal(int) { Device::quit(); }

TEST(Quit, CanBeAskedFromASignalHandler) {
    Device::clearQuitRequest();
    struct sigaction sa {};
    struct sigaction old {};
    sa.sa_handler = QuitOnSignal;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
    // raise returns only after the handler has run, so the earlier handler can be put back at
    // once.
    std::raise(SIGUSR1);
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_TRUE(Device::quitRequested());
    Device::clearQuitRequest();
}

}  // namespace
}  // namespace dive
