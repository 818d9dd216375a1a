/*
 * Designs the halfband prototype table and loads a resampler from it. The constructor keeps only
 * the odd-indexed table entries and the centre entry as single-precision taps, then resets every
 * history to the fill value.
 */
#include "HalfbandResampler.h"

#include "SimdDot.h"

#include <cmath>

namespace vantreel
{

namespace
{
    // Modified Bessel function of the first kind, order zero, by its power
    // series; converges fast enough for the Kaiser window's arguments.
    double besselI0 (double x) noexcept
    {
        const double quarterXSquared = 0.25 * x * x;
        double term = 1.0, sum = 1.0;

        // Each term is the previous one times (x²/4)/k², and the loop stops once a term drops
        // below 1e-18 of the sum, or after 499 terms; for x = 2 the terms are 1, 1, 1/4, 1/36,
        // ..., summing to about 2.2796.
        for (int k = 1; k < 500 && term > sum * 1e-18; ++k)
        {
            term *= quarterXSquared / ((double) k * (double) k);
            sum += term;
        }

        return sum;
    }
}

void designHalfbandPrototype (double* table) noexcept
{
    constexpr int length = 351;
    constexpr int half = length / 2;
    constexpr double pi = 3.14159265358979323846;
    const double beta = 3.8 * pi;
    const double i0Beta = besselI0 (beta);

    double* taps = table + 1;
    double sum = 0.0;

    for (int n = 0; n < length; ++n)
    {
        // k runs from -175 to 175, so the centre lands in taps[175], which is table[176].
        const int k = n - half;
        double ideal = 0.0;

        // The ideal response is zero at every even non-zero k; k = 1 gives 1/π ≈ 0.318 and k = 3
        // gives -1/(3π).
        if (k == 0)
            ideal = 0.5;
        else if (k % 2 != 0)
            ideal = std::sin (pi * k / 2.0) / (pi * k);

        // The ratio runs from -1 to 1, so the window is 1 at the centre and 1/I0(beta) at both
        // ends.
        const double ratio = (double) k / half;
        const double window = besselI0 (beta * std::sqrt (1.0 - ratio * ratio)) / i0Beta;

        taps[n] = ideal * window;
        sum += taps[n];
    }

    // With entry 0 set to zero, the odd table indices hold exactly the taps at odd distance from
    // the centre.
    table[0] = 0.0;

    for (int n = 0; n < length; ++n)
        taps[n] /= sum;
}

HalfbandResampler::HalfbandResampler (const double* table) noexcept
{
    // j = 0..175 reads table entries 1, 3, ..., 351.
    for (int j = 0; j < numOddTaps; ++j)
        oddTaps[j] = (float) table[2 * j + 1];

    centreTap = (float) table[centreIndex];
    reset();
}

void HalfbandResampler::reset() noexcept
{
    for (auto& s : oddHistory)   s = fillValue;
    for (auto& s : firstSamples) s = fillValue;
    oddPosition = 0;
    firstPosition = 0;
}

} // namespace vantreel
