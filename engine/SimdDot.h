// Dot products with a fixed accumulation order, so that the SSE2 path and the
// portable path give bit-identical results on every machine.
#pragma once

namespace vantreel
{

// Single-precision taps and history: products and partial sums in float, four
// 4-lane accumulators over blocks of 16 taps (tap j feeds lane j % 4 of
// accumulator (j / 4) % 4), accumulators combined lane by lane as
// (acc3 + acc2) + (acc1 + acc0), then the lanes widened and summed as
// ((lane1 + lane0) + lane2) + lane3. numTaps is a multiple of 16; taps are
// 16-byte aligned, the history window need not be.
double dotFloat (const float* taps, const float* history, int numTaps) noexcept;

// Double precision: four 2-lane accumulators over blocks of 8 taps (tap j feeds
// lane j % 2 of accumulator (j / 2) % 4), combined as (acc3 + acc2) + (acc1 + acc0),
// then lane1 + lane0. numTaps is a multiple of 8.
double dotDouble (const double* taps, const double* history, int numTaps) noexcept;

// The portable forms, always built; the functions above use SSE2 where the
// target has it.
double dotFloatScalar (const float* taps, const float* history, int numTaps) noexcept;
double dotDoubleScalar (const double* taps, const double* history, int numTaps) noexcept;

} // namespace vantreel
