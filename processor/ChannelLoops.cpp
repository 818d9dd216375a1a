#include "ChannelLoops.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vantreel
{

namespace
{
    // A NaN or an infinity from upstream (a broken plug-in, a damaged file)
    // would stay in the filters' and the detector's state for good, and the
    // output with it: such samples are read as silence. Bit tests rather than
    // std::isfinite, which fast-math builds may fold away; the loop
    // vectorises, and finite samples keep their bits.
    void replaceNonFiniteWithZero (float* samples, int numSamples) noexcept
    {
        constexpr std::uint32_t exponentBits = 0x7f800000u;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            bits &= (bits & exponentBits) == exponentBits ? 0u : ~0u;
            std::memcpy (samples + i, &bits, sizeof (bits));
        }
    }
}

bool processStereoChannels (DynamicsEngine& engine, bool oversampled, ChannelCounts counts,
                            juce::AudioBuffer<float>& buffer, FrameMeters m) noexcept
{
    const int numSamples = buffer.getNumSamples();
    bool processed = false;

    if (counts.inputs == 2 && buffer.getNumChannels() >= 2 && numSamples > 0)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        replaceNonFiniteWithZero (left, numSamples);
        replaceNonFiniteWithZero (right, numSamples);

        // The path is chosen once per block, not per frame.
        if (oversampled)
            engine.processBlockOversampled (left, right, numSamples, &m.gain, &m.peakGainDb, &m.rmsGainDb);
        else
            engine.processBlock (left, right, numSamples, &m.gain, &m.peakGainDb, &m.rmsGainDb);

        processed = true;
    }

    for (int channel = counts.inputs; channel < counts.outputs && channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);

    return processed;
}

bool processMonoChannels (DynamicsEngine& engine, bool oversampled, ChannelCounts counts,
                          juce::AudioBuffer<float>& buffer, FrameMeters m) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numBufferChannels = buffer.getNumChannels();
    bool processed = false;

    if (counts.inputs == 1 && (counts.outputs == 1 || counts.outputs == 2) && numBufferChannels >= counts.outputs)
    {
        auto* out0 = buffer.getWritePointer (0);
        auto* out1 = counts.outputs == 2 ? buffer.getWritePointer (1) : nullptr;
        replaceNonFiniteWithZero (out0, numSamples);

        if (oversampled)
            engine.processBlockOversampled (out0, numSamples, &m.gain, &m.peakGainDb, &m.rmsGainDb);
        else
            engine.processBlock (out0, numSamples, &m.gain, &m.peakGainDb, &m.rmsGainDb);

        if (out1 != nullptr)
            std::copy (out0, out0 + numSamples, out1);

        processed = numSamples > 0;
    }

    // Channel 1 is left alone whatever the counts: it is either the copy
    // written above or what the host put there.
    for (int channel = 2; channel < counts.outputs && channel < numBufferChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    return processed;
}

} // namespace vantreel
