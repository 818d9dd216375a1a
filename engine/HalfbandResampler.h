#pragma once

#include "ForceInline.h"
#include "SimdDot.h"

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
class HalfbandResampler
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

// Inline: the engine's block operations place these between the gain chain's
// steps.
VANTREEL_FORCE_INLINE void HalfbandResampler::writeOdd (float sample) noexcept
{
    oddHistory[oddPosition] = sample;
    oddHistory[oddPosition + numOddTaps] = sample;
}

VANTREEL_FORCE_INLINE void HalfbandResampler::writeCentre (float sample) noexcept
{
    centreHistory[centrePosition] = sample;
    centreHistory[centrePosition + centreDelayLength] = sample;
}

VANTREEL_FORCE_INLINE void HalfbandResampler::moveOddBack() noexcept
{
    if (--oddPosition < 0)
        oddPosition = numOddTaps - 1;
}

VANTREEL_FORCE_INLINE void HalfbandResampler::moveCentreBack() noexcept
{
    if (--centrePosition < 0)
        centrePosition = centreDelayLength - 1;
}

VANTREEL_FORCE_INLINE void HalfbandResampler::upsample (double x, double* first, double* second) noexcept
{
    const float s = (float) (2.0 * x);
    writeOdd (s);
    writeCentre (s);

    // The centre history advances two entries per call (the sample and a
    // stuffed zero), so 176 entries back is the input of 88 calls ago.
    *first = (double) (centreTap * centreHistory[centrePosition + centreIndex]);
    moveCentreBack();
    writeCentre (0.0f);

    *second = simd::dotFloatNewest (oddTaps, oddHistory + oddPosition, s, numOddTaps);
    moveOddBack();
    moveCentreBack();
}

VANTREEL_FORCE_INLINE void HalfbandResampler::downsample (double first, double second, double* out) noexcept
{
    writeCentre ((float) first);

    // The odd history holds only the second samples of earlier calls.
    const double acc = simd::dotFloatNewest (oddTaps, oddHistory + oddPosition, oddHistory[oddPosition], numOddTaps);
    *out = acc + (double) (centreTap * centreHistory[centrePosition + centreIndex]);

    moveOddBack();
    moveCentreBack();
    const float s = (float) second;
    writeOdd (s);
    writeCentre (s);
    moveCentreBack();
}

} // namespace vantreel
