/*
 * Checks the halfband prototype table that designHalfbandPrototype fills, and the
 * HalfbandResampler that filters through it. The first tests read the table directly: its landmark
 * entries, its symmetry and unit sum, then its frequency response computed from the taps. The
 * later tests build the table with prototype() and pass its data pointer to each resampler.
 * upsample turns one input into two outputs and downsample turns two inputs into one. The
 * resampler tests check the impulse delay, the DC gain of each direction and the delay of both
 * chained.
 */
#include "HalfbandResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace vantreel;

namespace
{
    // Fills a fresh table of tableSize entries. Entry 0 is expected to stay zero, and the other
    // helpers read the taps from entry 1 to tableSize - 1.
    std::vector<double> prototype()
    {
        std::vector<double> table (HalfbandResampler::tableSize);
        designHalfbandPrototype (table.data());
        return table;
    }

    // Magnitude in dB of the 351 taps at f, a fraction of the oversampled rate.
    double responseDb (const std::vector<double>& table, double f)
    {
        // Sums each tap times e^(-j2πf(n-1)), the discrete-time Fourier transform with tap 1 taken
        // as time zero. That offset changes only the phase, so the magnitude is unaffected. At f =
        // 0 the sum is the tap total, 1, which gives 0 dB.
        std::complex<double> sum;
        for (int n = 1; n < HalfbandResampler::tableSize; ++n)
            sum += table[(size_t) n] * std::polar (1.0, -2.0 * 3.141592653589793 * f * (n - 1));
        return 20.0 * std::log10 (std::abs (sum));
    }
}

TEST (HalfbandPrototype, HitsTheDesignLandmarks)
{
    const auto t = prototype();

    // Expected entries, each with its own tolerance; a tolerance of 0 demands an exact value.
    struct Landmark { int entry; double value; double tolerance; };
    // The centre entry 176 is about 0.5 and has equal neighbours. Entries at an even distance from
    // it (174, 2 and 350) are exactly zero, as a halfband filter needs. Mirrored pairs such as 1
    // and 351, or 3 and 349, hold the same value.
    const Landmark landmarks[] = {
        { 0, 0.0, 0.0 },
        { 176, 0.5000000300904629, 1e-15 },
        { 175, 0.3182505277493147, 1e-15 },
        { 177, 0.3182505277493147, 1e-15 },
        { 3, 2.04948159506e-07, 1e-17 },
        { 349, 2.04948159506e-07, 1e-17 },
        { 1, -1.01854804531e-07, 1e-17 },
        { 351, -1.01854804531e-07, 1e-17 },
        { 2, 0.0, 0.0 },
        { 350, 0.0, 0.0 },
        { 174, 0.0, 0.0 },
    };

    for (auto l : landmarks)
        EXPECT_NEAR (t[(size_t) l.entry], l.value, l.tolerance) << "entry " << l.entry;

    // The taps must sum to 1 for unity gain at DC. Each tap must also equal its mirror t[tableSize
    // - n], so n = 1 pairs with the last entry and the centre pairs with itself.
    double sum = 0.0;
    for (int n = 1; n < HalfbandResampler::tableSize; ++n)
    {
        sum += t[(size_t) n];
        EXPECT_EQ (t[(size_t) n], t[(size_t) (HalfbandResampler::tableSize - n)]) << "symmetry at " << n;
    }
    EXPECT_NEAR (sum, 1.0, 1e-15);
}

TEST (HalfbandPrototype, PassAndStopBands)
{
    const auto t = prototype();

    // Passband up to 0.23 of the oversampled rate must stay within 20·log10(1 + 1e-6), about
    // 8.7e-6 dB, of unity.
    for (double f = 0.0; f <= 0.23; f += 0.0025)
        EXPECT_NEAR (responseDb (t, f), 0.0, 20.0 * std::log10 (1.0 + 1e-6)) << "f = " << f;

    // At a quarter of the oversampled rate a halfband response is 0.5, and 20·log10(0.5) ≈ -6.02
    // dB.
    EXPECT_NEAR (responseDb (t, 0.25), -6.02, 0.005);

    // The stated 116 dB is reached just above 0.26 of the oversampled rate.
    for (double f = 0.2625; f <= 0.5; f += 0.00125)
        EXPECT_LT (responseDb (t, f), -116.0) << "f = " << f;
}

TEST (HalfbandResampler, UpsamplerDelaysAnImpulseByEightyEightSamples)
{
    const auto t = prototype();
    HalfbandResampler up (t.data());

    // An impulse on step 0 must reach the first output on step 88 only, scaled by twice the centre
    // tap. Every other first output is exactly zero, so that output comes from the centre tap
    // alone.
    for (int step = 0; step <= 100; ++step)
    {
        double first, second;
        up.upsample (step == 0 ? 1.0 : 0.0, &first, &second);

        if (step == 88)
            EXPECT_EQ (first, 2.0 * (double) up.getCentreTap());
        else
            EXPECT_EQ (first, 0.0) << "step " << step;
    }
}

TEST (HalfbandResampler, DcGainOfBothDirections)
{
    const auto t = prototype();
    HalfbandResampler up (t.data()), down (t.data());
    const double c = 0.5;

    // Sum of the odd-phase taps. For a constant input, the second output settles at twice this sum
    // times the input.
    double oddSum = 0.0;
    for (int j = 0; j < HalfbandResampler::numOddTaps; ++j)
        oddSum += (double) up.getOddTaps()[j];

    double first = 0, second = 0, out = 0;
    // 400 steps fill both filters' histories with the constant, so the outputs are read at their
    // steady DC values.
    for (int i = 0; i < 400; ++i)
    {
        up.upsample (c, &first, &second);
        down.downsample (c, c, &out);
    }

    // The single-precision centre tap rounds up by about 6e-8, so the first
    // output sits about 1.2e-7 high: the figure is set by the tap, not the code.
    const double centreError = 2.0 * (double) up.getCentreTap() - 1.0;
    EXPECT_NEAR (centreError, 1.19e-7, 0.01e-7);
    EXPECT_NEAR (first, 2.0 * (double) up.getCentreTap() * c, 1e-15);
    EXPECT_NEAR (second, 2.0 * oddSum * c, 1e-7 * c);   // single-precision accumulation
    EXPECT_NEAR (second / c - 1.0, 0.0, 1.3e-7);
    // The down-sampler, fed the constant on both of its inputs, must return it within a relative
    // error of 1.3e-7.
    EXPECT_NEAR (out, c, 1.3e-7 * c);
}

// An up-sampler feeding a down-sampler delays by 176 input samples.
TEST (HalfbandResampler, RoundTripDelaysBy176Samples)
{
    const auto t = prototype();
    HalfbandResampler up (t.data()), down (t.data());

    // Tracks the largest output magnitude and the step it came on. The up-sampler's 88 steps, plus
    // another 88 from the down-sampler, put it at step 176.
    int peakAt = -1;
    double peak = 0.0;

    for (int step = 0; step < 400; ++step)
    {
        double a, b, out;
        up.upsample (step == 0 ? 1.0 : 0.0, &a, &b);
        down.downsample (a, b, &out);

        if (std::abs (out) > peak) { peak = std::abs (out); peakAt = step; }
    }

    EXPECT_EQ (peakAt, 176);
    // A peak above 0.99 shows the impulse passed through the chain at close to unit gain.
    EXPECT_GT (peak, 0.99);
}
