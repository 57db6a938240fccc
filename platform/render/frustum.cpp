/*
 * Takes the six clip planes straight out of a view-projection matrix: each is the w row plus or
 * minus the x, y or z row, scaled to a unit normal.
 */
#include "platform/render/frustum.hpp"

namespace dive {

Frustum Frustum::fromMatrix(const Mat4& m) {
    auto row = [&m](int r) { return Vec4(m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto make = [](Vec4 a, Vec4 b, float s) {
        Vec3 n{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z};
        float d = a.w + s * b.w;
        float len = n.length();
        // A zero normal stays undivided, so it cannot turn the plane into NaNs.
        if (len > 0.0f) {
            n /= len;
            d /= len;
        }
        return Plane{n, d};
    };
    Frustum f;
    f.planes[0] = make(r3, r0, 1.0f);
    f.planes[1] = make(r3, r0, -1.0f);
    f.planes[2] = make(r3, r1, 1.0f);
    f.planes[3] = make(r3, r1, -1.0f);
    f.planes[4] = make(r3, r2, 1.0f);
    f.planes[5] = make(r3, r2, -1.0f);
    return f;
}

}  // namespace dive
