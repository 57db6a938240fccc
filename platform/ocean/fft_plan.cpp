#include "platform/ocean/fft_plan.hpp"

#include <fftw3.h>

#include <mutex>
#include <new>

namespace dive {

namespace {
// The library's planner is not thread-safe; plans are made and dropped under this lock. Running them is.
std::mutex& plannerLock() {
    static std::mutex m;
    return m;
}
}  // namespace

struct InverseRealFft2d::Impl {
    fftwf_complex* in = nullptr;
    float* out = nullptr;
    fftwf_plan plan = nullptr;
    size_t inPerField = 0, outPerField = 0;
};

InverseRealFft2d::InverseRealFft2d(int n, int fields) : impl_(std::make_unique<Impl>()), n_(n), fields_(fields) {
    Impl& p = *impl_;
    p.inPerField = static_cast<size_t>(n) * static_cast<size_t>(n / 2 + 1);
    p.outPerField = static_cast<size_t>(n) * static_cast<size_t>(n);
    std::lock_guard lock(plannerLock());
    p.in = fftwf_alloc_complex(p.inPerField * static_cast<size_t>(fields));
    p.out = fftwf_alloc_real(p.outPerField * static_cast<size_t>(fields));
    if (!p.in || !p.out) throw std::bad_alloc();
    const int dims[2] = {n, n};
    // Estimated, not measured: a measured plan depends on the timing of the moment, and a different plan rounds
    // differently, so the same seed would not give the same sea from one run to the next.
    p.plan = fftwf_plan_many_dft_c2r(2, dims, fields, p.in, nullptr, 1, static_cast<int>(p.inPerField), p.out,
                                     nullptr, 1, static_cast<int>(p.outPerField), FFTW_ESTIMATE);
    if (!p.plan) throw std::bad_alloc();
    for (size_t i = 0; i < p.inPerField * static_cast<size_t>(fields); ++i) p.in[i][0] = p.in[i][1] = 0.0f;
}

InverseRealFft2d::~InverseRealFft2d() {
    std::lock_guard lock(plannerLock());
    if (impl_->plan) fftwf_destroy_plan(impl_->plan);
    fftwf_free(impl_->in);
    fftwf_free(impl_->out);
}

std::span<std::complex<float>> InverseRealFft2d::spectrum(int f) {
    // fftwf_complex is float[2], laid out exactly as std::complex<float>.
    auto* base = reinterpret_cast<std::complex<float>*>(impl_->in);
    return {base + impl_->inPerField * static_cast<size_t>(f), impl_->inPerField};
}

std::span<const float> InverseRealFft2d::field(int f) const {
    return {impl_->out + impl_->outPerField * static_cast<size_t>(f), impl_->outPerField};
}

void InverseRealFft2d::run() { fftwf_execute(impl_->plan); }

struct InverseComplexFft2d::Impl {
    fftwf_complex* data = nullptr;
    fftwf_plan plan = nullptr;
    size_t count = 0;
};

InverseComplexFft2d::InverseComplexFft2d(int n) : impl_(std::make_unique<Impl>()), n_(n), stride_(n + 4) {
    Impl& p = *impl_;
    p.count = static_cast<size_t>(n) * static_cast<size_t>(stride_);
    std::lock_guard lock(plannerLock());
    p.data = fftwf_alloc_complex(p.count);
    if (!p.data) throw std::bad_alloc();
    const int dims[2] = {n, n}, embed[2] = {n, stride_};
    // Estimated, for the same reason as above.
    p.plan = fftwf_plan_many_dft(2, dims, 1, p.data, embed, 1, 0, p.data, embed, 1, 0, FFTW_BACKWARD, FFTW_ESTIMATE);
    if (!p.plan) throw std::bad_alloc();
    for (size_t i = 0; i < p.count; ++i) p.data[i][0] = p.data[i][1] = 0.0f;
}

InverseComplexFft2d::~InverseComplexFft2d() {
    std::lock_guard lock(plannerLock());
    if (impl_->plan) fftwf_destroy_plan(impl_->plan);
    fftwf_free(impl_->data);
}

std::span<std::complex<float>> InverseComplexFft2d::data() {
    return {reinterpret_cast<std::complex<float>*>(impl_->data), impl_->count};
}

void InverseComplexFft2d::run() { fftwf_execute(impl_->plan); }

}  // namespace dive
