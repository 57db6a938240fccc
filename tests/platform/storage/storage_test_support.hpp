/*
 * Gives storage tests a directory of their own on disk, helpers to write, read and list files
 * there, and a record of warnings logged meanwhile. Both classes work by scope: the constructor
 * sets up the directory or the log sink and the destructor undoes it, so a test keeps them as
 * locals for as long as it needs them.
 */
#pragma once
// A private directory per test and a capture of the warnings the store prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/log.hpp"

namespace dive::test {

class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info ? info->test_suite_name() : "suite") + "." + (info ? info->name() : "t");
        // Parameterised tests have slashes in their names: "Sizes/Store.Loads/0" becomes
        // "Sizes_Store.Loads_0", one directory instead of three nested ones.
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("reefdive-storage-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class CapturedWarnings {
public:
    CapturedWarnings() {
        // The sink holds this object's address, so the destructor has to put the previous one back
        // before lines_ is gone.
        previous_ = setLogSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) lines_.emplace_back(text);
        });
        setLogQuiet(true);
    }
    ~CapturedWarnings() {
        setLogQuiet(false);
        setLogSink(previous_);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string all() const {
        std::string s;
        for (const auto& l : lines_) s += l + "\n";
        return s;
    }

private:
    LogSink previous_;
    std::vector<std::string> lines_;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& dir,
                                                            const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

}  // namespace dive::test
