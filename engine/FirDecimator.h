#pragma once

#include "AlignedAllocation.h"

namespace vantreel
{

// Down-sampler by 2 or 4 for one signal, double precision throughout. The
// history is mirrored (every sample stored at p and p + N) so that the newest
// N samples always lie contiguous and the dot product never wraps.
class FirDecimator : public AlignedAllocation<FirDecimator>
{
public:
    static constexpr int maxTaps = 64;

    // Copies numTaps (a multiple of 8, at most maxTaps) entries of table.
    FirDecimator (const double* table, int numTaps, double fillValue) noexcept;

    void decimate2 (double first, double second, double* out) noexcept;
    void decimate4 (double first, double second, double third, double fourth, double* out) noexcept;
    void reset() noexcept;

private:
    void write (double sample) noexcept;
    void moveBack() noexcept;

    double fillValue;
    int numTaps;
    int historyLength;
    alignas (16) double taps[maxTaps] {};
    alignas (16) double history[2 * maxTaps] {};
    int position = 0;
};

} // namespace vantreel
