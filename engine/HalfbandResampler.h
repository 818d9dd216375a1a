#pragma once

#include "AlignedAllocation.h"
#include "ForceInline.h"
#include "SimdDot.h"

namespace vantreel
{

// Writes the 352-entry halfband prototype: entry 0 is 0, entries 1..351 are a
// 351-tap Kaiser-windowed (beta = 3.8 pi) half-band low-pass normalised to unit
// DC gain, centre at entry 176.
void designHalfbandPrototype (double* table) noexcept;

// 2x up- or down-sampler on the halfband prototype. Only the centre tap and the
// 176 taps at odd distance from it are non-zero: the odd taps are a 176-tap
// dot product over a mirrored history, the centre tap reads a plain delay of
// 88 input samples. One instance is used for one direction only.
//
// The centre delay costs no history of its own where it can: up-sampling,
// the odd history already holds the input of 88 calls ago; down-sampling, it
// holds only the second samples, so the first samples pass through a ring of
// 88. Every store a frame saves here is one less the processor has to keep
// in flight while the gain chain holds up retirement.
class HalfbandResampler : public AlignedAllocation<HalfbandResampler>
{
public:
    static constexpr int numOddTaps = 176;
    static constexpr int oddHistoryLength = 2 * numOddTaps;
    static constexpr int centreDelay = 88;   // input samples between a sample and its centre-tap product
    static constexpr int centreIndex = 176;  // the centre tap's place in the prototype table
    static constexpr int tableSize = 352;

    explicit HalfbandResampler (const double* table) noexcept;

    // Kernels: the dot product's kernel set (simd::RunTimeKernels or one
    // fixed when compiling).
    template <class Kernels = simd::RunTimeKernels>
    void upsample (double x, double* first, double* second) noexcept;
    template <class Kernels = simd::RunTimeKernels>
    void downsample (double first, double second, double* out) noexcept;
    void reset() noexcept;

    float getCentreTap() const noexcept { return centreTap; }
    const float* getOddTaps() const noexcept { return oddTaps; }

private:
    void writeOdd (float sample) noexcept;
    void moveOddBack() noexcept;
    float exchangeFirst (float sample) noexcept;

    float fillValue = 0.0f;
    float centreTap = 0.0f;
    alignas (16) float oddTaps[numOddTaps] {};
    alignas (16) float oddHistory[oddHistoryLength] {};
    float firstSamples[centreDelay] {};   // down-sampling: the first samples of the last 88 calls
    int oddPosition = 0;
    int firstPosition = 0;
};

// Inline: the engine's block operations place these between the gain chain's
// steps.
VANTREEL_FORCE_INLINE void HalfbandResampler::writeOdd (float sample) noexcept
{
    oddHistory[oddPosition] = sample;
    oddHistory[oddPosition + numOddTaps] = sample;
}

VANTREEL_FORCE_INLINE void HalfbandResampler::moveOddBack() noexcept
{
    if (--oddPosition < 0)
        oddPosition = numOddTaps - 1;
}

// Hands back the sample given 88 calls ago and keeps this one in its place.
VANTREEL_FORCE_INLINE float HalfbandResampler::exchangeFirst (float sample) noexcept
{
    const float delayed = firstSamples[firstPosition];
    firstSamples[firstPosition] = sample;

    if (++firstPosition == centreDelay)
        firstPosition = 0;

    return delayed;
}

template <class Kernels>
VANTREEL_FORCE_INLINE void HalfbandResampler::upsample (double x, double* first, double* second) noexcept
{
    const float s = (float) (2.0 * x);
    writeOdd (s);

    // The odd history's window runs from this input back 175 calls, so the
    // input of 88 calls ago, the centre tap's, is in it.
    *first = (double) (centreTap * oddHistory[oddPosition + centreDelay]);
    *second = Kernels::dotFloat (oddTaps, oddHistory + oddPosition, s, numOddTaps);
    moveOddBack();
}

template <class Kernels>
VANTREEL_FORCE_INLINE void HalfbandResampler::downsample (double first, double second, double* out) noexcept
{
    const float delayedFirst = exchangeFirst ((float) first);

    // The odd history holds only the second samples of earlier calls.
    const double acc = Kernels::dotFloat (oddTaps, oddHistory + oddPosition, oddHistory[oddPosition], numOddTaps);
    *out = acc + (double) (centreTap * delayedFirst);

    moveOddBack();
    writeOdd ((float) second);
}

} // namespace vantreel
