#pragma once

#include <random>
#include <vector>

namespace vantreel::test
{

// Uniform noise in -level..level, the same for the same seed within one
// build (the standard library's distribution is not portable: tests compare
// two runs of it, never stored values).
inline std::vector<float> noise (int numSamples, unsigned seed, float level = 0.9f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> dist (-level, level);
    std::vector<float> v ((size_t) numSamples);
    for (auto& x : v)
        x = dist (random);
    return v;
}

} // namespace vantreel::test
