#pragma once

#include "AlignedAllocation.h"
#include "ForceInline.h"
#include "SimdDot.h"

namespace vantreel
{

// Polyphase FIR up-sampler by Factor (2 or 4) for up to two signals in
// lockstep: the input is scaled by Factor, zero-stuffed and filtered with a
// 16 * Factor tap prototype, phase p using taps p, p + Factor, p + 2 Factor, ...
// Taps and histories are single precision; the histories are mirrored and
// share one position.
template <int Factor>
class FirInterpolator : public AlignedAllocation<FirInterpolator<Factor>>
{
public:
    static constexpr int numTaps = 16 * Factor;
    static constexpr int tapsPerPhase = 16;
    static constexpr int historyLength = 2 * tapsPerPhase;

    explicit FirInterpolator (const double* table) noexcept;

    void reset() noexcept;

protected:
    // Writes Factor * x (in single precision) into history at the shared
    // position and computes the Factor output phases, oldest first.
    void filter (float* history, double x, double* out) const noexcept;
    void moveBack() noexcept;

    float fillValue = 0.0f;
    alignas (16) float phaseTaps[Factor][tapsPerPhase] {};
    alignas (16) float historyA[historyLength] {};
    alignas (16) float historyB[historyLength] {};
    int position = 0;
};

class FirInterpolator2x : public FirInterpolator<2>
{
public:
    using FirInterpolator<2>::FirInterpolator;

    void interpolate (double a, double b, double* a0, double* a1, double* b0, double* b1) noexcept;

    // Single-signal form: only historyA is used.
    void interpolate (double x, double* out0, double* out1) noexcept;
};

class FirInterpolator4x : public FirInterpolator<4>
{
public:
    using FirInterpolator<4>::FirInterpolator;

    void interpolate (double a, double b,
                      double* a0, double* a1, double* a2, double* a3,
                      double* b0, double* b1, double* b2, double* b3) noexcept;

    void interpolate (double x, double* out0, double* out1, double* out2, double* out3) noexcept;
};

// Inline: the engine's block operations place these between the gain chain's
// steps.
template <int Factor>
VANTREEL_FORCE_INLINE void FirInterpolator<Factor>::filter (float* history, double x, double* out) const noexcept
{
    const float scaled = (float) x * (float) Factor;
    history[position] = scaled;
    history[position + tapsPerPhase] = scaled;

    if constexpr (Factor == 2)
        simd::phaseDots2 (phaseTaps, history + position, scaled, out);
    else
        simd::phaseDots4 (phaseTaps, history + position, scaled, out);
}

template <int Factor>
VANTREEL_FORCE_INLINE void FirInterpolator<Factor>::moveBack() noexcept
{
    if (--position < 0)
        position = tapsPerPhase - 1;
}

VANTREEL_FORCE_INLINE void FirInterpolator2x::interpolate (double a, double b, double* a0, double* a1, double* b0, double* b1) noexcept
{
    double outA[2], outB[2];
    filter (historyA, a, outA);
    filter (historyB, b, outB);
    moveBack();
    *a0 = outA[0]; *a1 = outA[1];
    *b0 = outB[0]; *b1 = outB[1];
}

VANTREEL_FORCE_INLINE void FirInterpolator2x::interpolate (double x, double* out0, double* out1) noexcept
{
    double out[2];
    filter (historyA, x, out);
    moveBack();
    *out0 = out[0]; *out1 = out[1];
}

VANTREEL_FORCE_INLINE void FirInterpolator4x::interpolate (double a, double b,
                                     double* a0, double* a1, double* a2, double* a3,
                                     double* b0, double* b1, double* b2, double* b3) noexcept
{
    double outA[4], outB[4];
    filter (historyA, a, outA);
    filter (historyB, b, outB);
    moveBack();
    *a0 = outA[0]; *a1 = outA[1]; *a2 = outA[2]; *a3 = outA[3];
    *b0 = outB[0]; *b1 = outB[1]; *b2 = outB[2]; *b3 = outB[3];
}

VANTREEL_FORCE_INLINE void FirInterpolator4x::interpolate (double x, double* out0, double* out1, double* out2, double* out3) noexcept
{
    double out[4];
    filter (historyA, x, out);
    moveBack();
    *out0 = out[0]; *out1 = out[1]; *out2 = out[2]; *out3 = out[3];
}

extern template class FirInterpolator<2>;
extern template class FirInterpolator<4>;

} // namespace vantreel
