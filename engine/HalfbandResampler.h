#pragma once

#include "AlignedAllocation.h"

namespace vantreel
{

// Writes the 352-entry halfband prototype: entry 0 is 0, entries 1..351 are a
// 351-tap Kaiser-windowed (beta = 3.8 pi) half-band low-pass normalised to unit
// DC gain, centre at entry 176.
void designHalfbandPrototype (double* table) noexcept;

// 2x up- or down-sampler on the halfband prototype. Only the centre tap and the
// 176 taps at odd distance from it are non-zero, so each branch is a separate
// mirrored history: the odd taps as a 176-tap dot product, the centre as a
// plain delay. One instance is used for one direction only.
class HalfbandResampler : public AlignedAllocation<HalfbandResampler>
{
public:
    static constexpr int numOddTaps = 176;
    static constexpr int oddHistoryLength = 2 * numOddTaps;
    static constexpr int centreDelayLength = 352;
    static constexpr int centreIndex = 176;
    static constexpr int tableSize = 352;

    explicit HalfbandResampler (const double* table) noexcept;

    void upsample (double x, double* first, double* second) noexcept;
    void downsample (double first, double second, double* out) noexcept;
    void reset() noexcept;

    float getCentreTap() const noexcept { return centreTap; }
    const float* getOddTaps() const noexcept { return oddTaps; }

private:
    void writeOdd (float sample) noexcept;
    void writeCentre (float sample) noexcept;
    void moveOddBack() noexcept;
    void moveCentreBack() noexcept;

    float fillValue = 0.0f;
    float centreTap = 0.0f;
    alignas (16) float oddTaps[numOddTaps] {};
    alignas (16) float oddHistory[oddHistoryLength] {};
    alignas (16) float centreHistory[2 * centreDelayLength] {};
    int oddPosition = 0;
    int centrePosition = 0;
};

} // namespace vantreel
