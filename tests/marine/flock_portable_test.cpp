// The flock worker is built in the form the build asked for: the portable executable of the tests runs the
// same equivalence tests on the plain C++ path, so it must really be on it.
#include <gtest/gtest.h>

#include <string>

#include "marine/flock_main.hpp"

namespace dive {
namespace {

TEST(FlockInstructionPath, IsTheOneTheBuildSelected) {
#if defined(REEFDIVE_FLOCK_PORTABLE) || !defined(__SSE2__)
    EXPECT_EQ(std::string(FlockMain::InstructionPath()), "portable");
#else
    EXPECT_EQ(std::string(FlockMain::InstructionPath()), "sse2");
#endif
}

}  // namespace
}  // namespace dive
