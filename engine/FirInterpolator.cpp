#include "FirInterpolator.h"

#include "SimdDot.h"

namespace vantreel
{

template <int Factor>
FirInterpolator<Factor>::FirInterpolator (const double* table) noexcept
{
    for (int phase = 0; phase < Factor; ++phase)
        for (int j = 0; j < tapsPerPhase; ++j)
            phaseTaps[phase][j] = (float) table[phase + Factor * j];

    reset();
}

template <int Factor>
void FirInterpolator<Factor>::reset() noexcept
{
    for (int i = 0; i < historyLength; ++i)
        historyA[i] = historyB[i] = fillValue;

    position = 0;
}

template <int Factor>
void FirInterpolator<Factor>::filter (float* history, double x, double* out) const noexcept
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
void FirInterpolator<Factor>::moveBack() noexcept
{
    if (--position < 0)
        position = tapsPerPhase - 1;
}

template class FirInterpolator<2>;
template class FirInterpolator<4>;

void FirInterpolator2x::interpolate (double a, double b, double* a0, double* a1, double* b0, double* b1) noexcept
{
    double outA[2], outB[2];
    filter (historyA, a, outA);
    filter (historyB, b, outB);
    moveBack();
    *a0 = outA[0]; *a1 = outA[1];
    *b0 = outB[0]; *b1 = outB[1];
}

void FirInterpolator2x::interpolate (double x, double* out0, double* out1) noexcept
{
    double out[2];
    filter (historyA, x, out);
    moveBack();
    *out0 = out[0]; *out1 = out[1];
}

void FirInterpolator4x::interpolate (double a, double b,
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

void FirInterpolator4x::interpolate (double x, double* out0, double* out1, double* out2, double* out3) noexcept
{
    double out[4];
    filter (historyA, x, out);
    moveBack();
    *out0 = out[0]; *out1 = out[1]; *out2 = out[2]; *out3 = out[3];
}

} // namespace vantreel
