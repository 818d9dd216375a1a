/*
 * Checks that DelayLine returns each stereo pair after exactly its length in exchanges, and that
 * reset clears it.
 */
#include "DelayLine.h"

#include <gtest/gtest.h>

using vantreel::DelayLine;

TEST (DelayLine, ReturnsEachSampleExactlyLengthExchangesLater)
{
    for (unsigned length : { 16u, 184u })
    {
        DelayLine line (length);

        for (int round = 0; round < 2; ++round)
        {
            for (int i = 0; i < (int) length * 3; ++i)
            {
                double l = i + 1.0, r = -(i + 1.0);
                line.process (l, r);
                // For length 16, exchange 16 returns 1.0, the first input; earlier exchanges
                // return silence.
                const double expected = i < (int) length ? 0.0 : i + 1.0 - length;
                ASSERT_EQ (l, expected) << "length " << length << " exchange " << i;
                ASSERT_EQ (r, -expected);
            }

            // The second round expects zeros again, so reset must clear stored samples.
            line.reset();
        }
    }
}
