#pragma once

// Audio through the test host for the tests that run against both plug-in
// binaries: signals and renders in as many channels as the effect has.

#include "VstHost.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace vst2host
{

// Deterministic noise in -1..1.
struct Noise
{
    std::uint32_t state = 12345;

    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }
};

// Channels of equal length; a mono effect uses the first only.
struct Signal
{
    std::vector<float> left, right;

    explicit Signal (std::size_t n = 0) : left (n, 0.0f), right (n, 0.0f) {}
    std::size_t size() const { return left.size(); }
};

// Noise whose level steps between loud and quiet every 50 ms at 44.1 kHz, so
// that a compressor attacks and releases again and again.
inline Signal pumpingNoise (std::size_t length, std::uint32_t seed = 777)
{
    Noise noise { seed };
    Signal s (length);

    for (std::size_t i = 0; i < length; ++i)
    {
        const float level = (i / 2205) % 3 == 0 ? 0.9f : 0.05f;
        s.left[i] = level * noise.next();
        s.right[i] = level * noise.next();
    }

    return s;
}

// The signal in blocks of the given size. `betweenBlocks` runs before each
// block with the block's start frame.
inline Signal render (HostedPlugin& plugin, const Signal& in, int blockSize,
                      const std::function<void (std::size_t)>& betweenBlocks = {})
{
    Signal out (in.size());

    for (std::size_t pos = 0; pos < in.size(); pos += (std::size_t) blockSize)
    {
        if (betweenBlocks)
            betweenBlocks (pos);

        const auto n = std::min ((std::size_t) blockSize, in.size() - pos);
        plugin.process (in.left.data() + pos, in.right.data() + pos, out.left.data() + pos, out.right.data() + pos,
                        (int) n);
    }

    // What a mono effect leaves in the second output is not its output.
    if (plugin.effect()->numOutputs < 2)
        std::fill (out.right.begin(), out.right.end(), 0.0f);

    return out;
}

inline bool operator== (const Signal& a, const Signal& b)
{
    return a.left == b.left && a.right == b.right;
}

inline bool operator!= (const Signal& a, const Signal& b)
{
    return ! (a == b);
}

} // namespace vst2host
