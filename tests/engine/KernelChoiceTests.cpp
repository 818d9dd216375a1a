/*
 * Tests how a set of dot-product kernels is chosen. fastestKernels picks from a table of timings,
 * kernelsName and kernelsFromName convert between sets and names, and timeKernelSets measures each
 * set. chooseDotKernels combines a requested name with measurement. The last two tests touch the
 * process-wide active set, so each records activeDotKernels() first and then checks that it is
 * unchanged or restores it with useDotKernels.
 */
#include "KernelChoice.h"

#include <gtest/gtest.h>

#include <string>

using namespace vantreel;

namespace
{
    // Availability predicates given to fastestKernels, so each case fixes which sets count as
    // present instead of asking the machine.
    bool everySet (DotKernels) { return true; }
    bool noAvx512 (DotKernels k) { return k != DotKernels::avx512; }
    bool portableOnly (DotKernels k) { return k == DotKernels::portable; }

    // Builds a KernelTimes in enum order, with portable first; a time of 0 marks a set that was
    // not timed.
    KernelTimes times (double portable, double sse2, double avx, double avx512)
    {
        return { portable, sse2, avx, avx512 };
    }
}

TEST (KernelChoice, PicksTheFastestTimedSetTheMachineHas)
{
    struct Case { KernelTimes times; bool (*available) (DotKernels); DotKernels expected; const char* why; };

    // The cases trace these rules: the smallest nonzero time among the available sets wins, and a
    // tie goes to the narrower set (10, 10, 10 picks sse2). Untimed sets and missing sets never
    // win. With nothing timed, the result is portable.
    const Case cases[] = {
        { times (30, 11, 10, 15), everySet, DotKernels::avx, "the widest set is the slowest wide one" },
        { times (30, 10, 11, 15), everySet, DotKernels::sse2, "a narrower set wins" },
        { times (30, 12, 11, 10), everySet, DotKernels::avx512, "the widest set wins" },
        { times (30, 12, 11, 10), noAvx512, DotKernels::avx, "a set the machine lacks is ignored, however fast" },
        { times (30, 12, 11, 10), portableOnly, DotKernels::portable, "only the portable set" },
        { times (30, 0, 11, 0), everySet, DotKernels::avx, "sets not timed are ignored" },
        { times (30, 10, 10, 10), everySet, DotKernels::sse2, "the narrowest on a tie" },
        { times (9, 10, 10, 10), everySet, DotKernels::portable, "the portable set, when it is fastest" },
        { times (0, 0, 0, 0), everySet, DotKernels::portable, "nothing timed" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fastestKernels (c.times, c.available), c.expected) << c.why;
}

TEST (KernelChoice, NamesReadBackAndOnlyTheFourNamesAreKnown)
{
    for (auto k : allDotKernels)
    {
        // Starts from a set other than k, so a read cannot pass just by leaving the value as it
        // was.
        DotKernels read = k == DotKernels::portable ? DotKernels::sse2 : DotKernels::portable;
        EXPECT_TRUE (kernelsFromName (kernelsName (k), read));
        EXPECT_EQ (read, k);
    }

    EXPECT_STREQ (kernelsName (DotKernels::avx512), "avx512");

    // Names must match exactly. Another case, a leading space, a near name or an added suffix all
    // fail and leave the output untouched.
    for (const char* name : { "", "AVX", "avx2", "sse", "avx512f", " sse2", "fastest" })
    {
        DotKernels unchanged = DotKernels::avx;
        EXPECT_FALSE (kernelsFromName (name, unchanged)) << name;
        EXPECT_EQ (unchanged, DotKernels::avx);
    }

    DotKernels unchanged = DotKernels::avx;
    EXPECT_FALSE (kernelsFromName (nullptr, unchanged));
}

TEST (KernelChoice, TimesEverySetTheMachineHasAndLeavesTheActiveSetAsItWas)
{
    const auto before = activeDotKernels();

    for (int channels : { 1, 2 })
    {
        // Timings are indexed by enum value. Every set the machine has must get a positive time
        // and every other set must stay at 0, for one channel and for two.
        const auto t = timeKernelSets (channels);

        for (auto k : allDotKernels)
        {
            if (isAvailable (k))
            {
                EXPECT_GT (t[(size_t) k], 0.0) << kernelsName (k) << ", " << channels << " channel(s)";
            }
            else
            {
                EXPECT_EQ (t[(size_t) k], 0.0) << kernelsName (k);
            }
        }

        // Timing switches between sets, so the active set must be back to what it was.
        EXPECT_EQ (activeDotKernels(), before);
    }
}

TEST (KernelChoice, APinnedSetRunsWhereTheMachineHasItAndAMeasuredOneOtherwise)
{
    const auto before = activeDotKernels();

    for (auto k : allDotKernels)
    {
        // Whatever name is asked for, the result must be available and already active. A requested
        // set that the machine has must be honoured exactly.
        const auto chosen = chooseDotKernels (kernelsName (k), 2);
        EXPECT_TRUE (isAvailable (chosen));
        EXPECT_EQ (activeDotKernels(), chosen);

        if (isAvailable (k))
        {
            EXPECT_EQ (chosen, k);
        }
    }

    // A missing, empty or unknown name still yields an available set, and that set is made active.
    for (const char* name : { (const char*) nullptr, "", "AVX", "bogus" })
    {
        const auto chosen = chooseDotKernels (name, 1);
        EXPECT_TRUE (isAvailable (chosen)) << (name != nullptr ? name : "(none)");
        EXPECT_EQ (activeDotKernels(), chosen);
    }

    // chooseDotKernels leaves its choice active, so the set found at the start is put back for
    // later tests.
    useDotKernels (before);
}
