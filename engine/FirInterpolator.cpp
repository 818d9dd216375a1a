/*
 * Splits a prototype table into per-phase float taps and resets both histories to the fill value,
 * for factors 2 and 4.
 */
#include "FirInterpolator.h"

#include "SimdDot.h"

namespace vantreel
{

template <int Factor>
FirInterpolator<Factor>::FirInterpolator (const double* table) noexcept
{
    // Tap j of a phase is table[phase + Factor x j]; with Factor 2, phase 1 takes entries 1, 3, 5
    // and so on.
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

template class FirInterpolator<2>;
template class FirInterpolator<4>;

} // namespace vantreel
