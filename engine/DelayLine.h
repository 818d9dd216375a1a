#pragma once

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

} // namespace vantreel
