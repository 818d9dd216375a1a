#pragma once

#include "ForceInline.h"
#include <cstddef>
#include <vector>

namespace vantreel
{

// A two-channel delay of a fixed number of samples, used as an exchange:
// each call hands back what went in `length` calls earlier.
class DelayLine
{
public:
    // Allocates; construct before processing starts.
    explicit DelayLine (unsigned numSamples);

    void process (double& leftSample, double& rightSample) noexcept;
    void reset() noexcept;

    int getLength() const noexcept { return length; }

private:
    int length;
    std::vector<double> left, right;
    int position = 0;
};

VANTREEL_FORCE_INLINE void DelayLine::process (double& leftSample, double& rightSample) noexcept
{
    const double oldLeft = left[(std::size_t) position];
    const double oldRight = right[(std::size_t) position];
    left[(std::size_t) position] = leftSample;
    right[(std::size_t) position] = rightSample;
    leftSample = oldLeft;
    rightSample = oldRight;

    if (++position == length)
        position = 0;
}

} // namespace vantreel
