/*
 * Swaps the log sink for one that sorts messages into warnings and the rest for as long as a
 * CapturedLog lives. The destructor puts the earlier sink back, so nested captures must end in
 * reverse order.
 */
#pragma once
// Captured warnings and environment variables restored after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.hpp"
#include "support/scoped_env.hpp"

namespace dive::test {

class CapturedLog {
public:
    CapturedLog() {
        // The sink keeps a pointer to this object, so the object must not move while it is
        // installed.
        previous_ = setLogSink([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Warning ? warnings_ : plain_).emplace_back(text);
        });
        setLogQuiet(true);
    }
    ~CapturedLog() {
        setLogQuiet(false);
        setLogSink(previous_);
    }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::vector<std::string>& plain() const { return plain_; }

private:
    LogSink previous_;
    std::vector<std::string> warnings_, plain_;
};

}  // namespace dive::test
