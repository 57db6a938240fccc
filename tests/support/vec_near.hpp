#pragma once
// Vector closeness for test assertions, with both vectors in the failure message.
#include <gtest/gtest.h>

#include "platform/math/vec.hpp"

namespace dive::test {

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float tol) {
    if ((a - b).length() <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within "
                                         << tol << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace dive::test
