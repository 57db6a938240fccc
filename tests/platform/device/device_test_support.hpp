#pragma once
// Captured warnings and environment variables restored after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.hpp"

namespace dive::test {

class CapturedLog {
public:
    CapturedLog() {
        previous_ = SetLogSink([this](LogLevel level, std::string_view text) {
            (level == LogLevel::Warning ? warnings_ : plain_).emplace_back(text);
        });
        SetLogQuiet(true);
    }
    ~CapturedLog() {
        SetLogQuiet(false);
        SetLogSink(previous_);
    }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::vector<std::string>& plain() const { return plain_; }

private:
    LogSink previous_;
    std::vector<std::string> warnings_, plain_;
};

class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace dive::test
