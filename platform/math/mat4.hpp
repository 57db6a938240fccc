#pragma once
// 4x4 matrices, column-major (m[column][row]) as the GPU wants them; points are columns.
#include "platform/math/quat.hpp"

namespace dive {

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Mat4 identity() { return {}; }
    static Mat4 translate(Vec3 t);
    static Mat4 rotate(const Quat& q);
    static Mat4 scale(Vec3 s);
    static Mat4 compose(Vec3 t, const Quat& r, Vec3 s);
    // View space looks along +z (left-handed); clip space is the GL one, z in [-1, 1].
    static Mat4 perspective(float fovYDeg, float aspect, float nearClip, float farClip);
    static Mat4 ortho(float left, float right, float bottom, float top, float nearClip, float farClip);

    float& at(int row, int col) { return m[col][row]; }
    float at(int row, int col) const { return m[col][row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(const Vec4& v) const;
    Vec3 projectPoint(Vec3 p) const;  // with the perspective divide
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 transposed() const;
    Mat4 inverse() const;
    const float* data() const { return &m[0][0]; }
};

}  // namespace dive
