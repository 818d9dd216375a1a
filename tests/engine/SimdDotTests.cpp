/*
 * Tests the dot-product kernels in SimdDot. Every kernel set, switched in with useDotKernels, must
 * produce results with exactly the same bits as the scalar forms (dotFloatScalar, dotDoubleScalar,
 * phaseDots2Scalar and phaseDots4Scalar). The active set is process-wide, so the tests that switch
 * it record bestDotKernels() first and restore it before they end. A last test pins down the order
 * in which lane sums are combined, because a different grouping of float additions rounds
 * differently.
 */
#include "SameBits.h"
#include "SimdDot.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace vantreel;

using test::sameBits;

// Every kernel set must reproduce the portable forms bit for bit, at every tap
// count the filters use and at every misalignment of the history window.
TEST (SimdDot, EveryKernelSetMatchesThePortableFormsBitForBit)
{
    // Saved so the active set can be restored at the end, since switching sets affects the whole
    // process.
    const auto best = bestDotKernels();

    for (auto kernels : { DotKernels::sse2, DotKernels::avx, DotKernels::avx512 })
    {
        // useDotKernels refuses a set the machine lacks, and that set is then skipped.
        if (! useDotKernels (kernels))
            continue;

        // A fixed seed, so every run and every kernel set sees the same data.
        std::mt19937 rng (7);
        std::uniform_real_distribution<double> dist (-1.0, 1.0);

        for (int numTaps : { 16, 32, 176 })
        {
            alignas (16) float taps[176];
            // Eight spare entries beyond the largest tap count keep offsets 0 to 3 inside the
            // buffer, so the window can start at four different positions.
            std::vector<float> history (176 + 8);

            for (int trial = 0; trial < 50; ++trial)
            {
                for (int i = 0; i < numTaps; ++i) taps[i] = (float) dist (rng);
                // Every third trial scales the history by 1e-30, so tiny magnitudes are checked as
                // well as ordinary ones.
                for (auto& h : history) h = (float) (dist (rng) * (trial % 3 == 0 ? 1e-30 : 1.0));

                for (int offset = 0; offset < 4; ++offset)
                {
                    const float* window = history.data() + offset;
                    const double expected = dotFloatScalar (taps, window, numTaps);
                    ASSERT_TRUE (sameBits (dotFloat (taps, window, numTaps), expected))
                        << numTaps << " taps, offset " << offset << ", kernels " << (int) kernels;
                    // The Newest form receives window[0] as a separate argument and must match the
                    // same scalar result.
                    ASSERT_TRUE (sameBits (simd::dotFloatNewest (taps, window, window[0], numTaps), expected))
                        << numTaps << " taps, offset " << offset << ", kernels " << (int) kernels;
                }
            }
        }

        for (int trial = 0; trial < 50; ++trial)
        {
            // Four phases of 16 taps each. phaseDots2 fills two results and phaseDots4 fills four,
            // and each is checked against its own scalar form.
            alignas (16) float phaseTaps[4][16];
            std::vector<float> history (16 + 4);

            for (auto& phase : phaseTaps)
                for (auto& t : phase) t = (float) dist (rng);
            for (auto& h : history) h = (float) dist (rng);

            for (int offset = 0; offset < 4; ++offset)
            {
                const float* window = history.data() + offset;
                double out2[2], out4[4], expected2[2], expected4[4];
                simd::phaseDots2 (phaseTaps, window, window[0], out2);
                simd::phaseDots4 (phaseTaps, window, window[0], out4);
                simd::phaseDots2Scalar (phaseTaps, window, expected2);
                simd::phaseDots4Scalar (phaseTaps, window, expected4);

                for (int p = 0; p < 4; ++p)
                    ASSERT_TRUE (sameBits (out4[p], expected4[p])) << "phase " << p << ", kernels " << (int) kernels;
                for (int p = 0; p < 2; ++p)
                    ASSERT_TRUE (sameBits (out2[p], expected2[p])) << "phase " << p << ", kernels " << (int) kernels;
            }
        }

        // The double forms are checked at 8, 32 and 64 taps, with offsets 0 and 1 into a history
        // four entries longer than the taps.
        for (int numTaps : { 8, 32, 64 })
        {
            alignas (16) double taps[64];
            std::vector<double> history (64 + 4);

            for (int trial = 0; trial < 50; ++trial)
            {
                for (int i = 0; i < numTaps; ++i) taps[i] = dist (rng);
                for (auto& h : history) h = dist (rng);

                for (int offset = 0; offset < 2; ++offset)
                {
                    const double* window = history.data() + offset;
                    const double expected = dotDoubleScalar (taps, window, numTaps);
                    ASSERT_TRUE (sameBits (dotDouble (taps, window, numTaps), expected))
                        << numTaps << " taps, offset " << offset << ", kernels " << (int) kernels;
                    ASSERT_TRUE (sameBits (simd::dotDoubleNewest (taps, window, window[0], numTaps), expected))
                        << numTaps << " taps, offset " << offset << ", kernels " << (int) kernels;
                }
            }
        }
    }

    // Puts back the set that was active before the loop.
    useDotKernels (best);
}

TEST (SimdDot, KernelSetsCanBeForcedOnlyWhereAvailable)
{
    const auto best = bestDotKernels();
    // At the start the process runs the best set the machine has, and the portable set can always
    // be forced.
    EXPECT_TRUE (isAvailable (best));
    EXPECT_EQ (activeDotKernels(), best);
    EXPECT_TRUE (useDotKernels (DotKernels::portable));
    EXPECT_EQ (activeDotKernels(), DotKernels::portable);
    // Forcing avx succeeds exactly when the machine has it.
    EXPECT_EQ (useDotKernels (DotKernels::avx), isAvailable (DotKernels::avx));
    useDotKernels (best);
    EXPECT_EQ (activeDotKernels(), best);
}

// The lane order is observable: values chosen so that a naive left-to-right
// sum rounds differently.
TEST (SimdDot, AccumulatesInTheDocumentedLaneOrder)
{
    alignas (16) float taps[16];
    float history[16];

    // With every tap at 1, the result is the plain sum of the history, grouped as the kernels
    // group it: entry 4k + l is lane l of accumulator k.
    for (int i = 0; i < 16; ++i) { taps[i] = 1.0f; history[i] = 0.0f; }

    history[0] = 1.0e8f;   // lane 0 of accumulator 0
    history[4] = 1.0f;     // lane 0 of accumulator 1: lost against 1e8 in float
    history[8] = -1.0e8f;  // lane 0 of accumulator 2
    history[1] = 0.5f;     // lane 1, widened before the final sum

    // Lane 0: (acc3 + acc2) + (acc1 + acc0) = (0 + -1e8) + (1 + 1e8) = 0 in float.
    EXPECT_EQ (dotFloatScalar (taps, history, 16), 0.5);
    // A left-to-right float sum would lose the 0.5 against 1e8 and return 0, so a kernel that adds
    // in another order fails here.
    EXPECT_EQ (dotFloat (taps, history, 16), 0.5);
}
