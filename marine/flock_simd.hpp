#pragma once
// Which form the flock worker's hot loops take. With SSE2 (every x86-64) they run four lanes at a time
// through intrinsics; everywhere else, and in builds configured with REEFDIVE_SIMD=OFF, they are plain C++.
// Both forms do the plain loop's float operations in its order, so they give the same results bit for bit.
#if defined(__SSE2__) && !defined(REEFDIVE_FLOCK_PORTABLE)
#define REEFDIVE_FLOCK_SSE2 1
#endif

// On x86-64 the hot flock functions are also built for AVX2, and the loader picks one when the program
// starts. Sanitizer builds get the baseline only: the loader asks which one to use before the sanitizer's
// runtime is up, and the instrumented question crashes.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define REEFDIVE_FLOCK_BASELINE_ONLY 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define REEFDIVE_FLOCK_BASELINE_ONLY 1
#endif
#if defined(REEFDIVE_FLOCK_SSE2) && defined(__x86_64__) && !defined(REEFDIVE_FLOCK_BASELINE_ONLY)
#define REEFDIVE_FLOCK_HOT __attribute__((target_clones("avx2", "default")))
#else
#define REEFDIVE_FLOCK_HOT
#endif
