#pragma once
// Inverse real 2-D Fourier transforms of square grids, several fields in one go: the one place the sea touches
// the FFT library. Not copyable; one plan serves one thread at a time.
#include <complex>
#include <memory>
#include <span>

namespace dive {

class InverseRealFft2d {
public:
    // `n` samples per side (a power of two), `fields` transforms run together.
    InverseRealFft2d(int n, int fields);
    ~InverseRealFft2d();
    InverseRealFft2d(const InverseRealFft2d&) = delete;
    InverseRealFft2d& operator=(const InverseRealFft2d&) = delete;

    int size() const { return n_; }
    int fields() const { return fields_; }
    // Half spectrum of field f: n rows (z wave numbers 0, 1, ..., n/2 - 1, -n/2, ..., -1) of n/2 + 1 columns (x wave
    // numbers 0 to n/2). Sample (row, col) at row * (n/2 + 1) + col. Clobbered by run().
    std::span<std::complex<float>> spectrum(int f);
    // Field f in space: n rows along z of n samples along x, value = sum over the full spectrum of
    // X(k) e^{+i k.x} (not divided by anything).
    std::span<const float> field(int f) const;
    void run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int n_ = 0, fields_ = 0;
};

// Inverse complex 2-D Fourier transform of a square grid, in place. Two real fields a and b go through one of these
// as a + i b, for about the cost of one real transform each. The rows are padded a little: rows a power of two
// apart would make the column passes fight over the same cache sets.
class InverseComplexFft2d {
public:
    explicit InverseComplexFft2d(int n);
    ~InverseComplexFft2d();
    InverseComplexFft2d(const InverseComplexFft2d&) = delete;
    InverseComplexFft2d& operator=(const InverseComplexFft2d&) = delete;

    int size() const { return n_; }
    // Entries from one row to the next (n plus the padding).
    int rowStride() const { return stride_; }
    // n rows (z wave numbers 0, 1, ..., n/2 - 1, -n/2, ..., -1) of n entries (x wave numbers likewise) `rowStride()`
    // apart before run(); the samples in space after it (rows along z), value = sum of X(k) e^{+i k.x}.
    std::span<std::complex<float>> data();
    void run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int n_ = 0, stride_ = 0;
};

}  // namespace dive
