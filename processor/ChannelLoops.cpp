#include "ChannelLoops.h"

namespace vantreel
{

bool processStereoChannels (DynamicsEngine& engine, bool oversampled, ChannelCounts counts,
                            juce::AudioBuffer<float>& buffer, FrameMeters m) noexcept
{
    const int numSamples = buffer.getNumSamples();
    bool processed = false;

    if (counts.inputs == 2 && buffer.getNumChannels() >= 2 && numSamples > 0)
    {
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);

        // The path is chosen once per block, not per frame.
        if (oversampled)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                double l = left[i], r = right[i];
                engine.processSampleOversampled (l, r, &m.gain, &m.peakGainDb, &m.rmsGainDb);
                left[i] = (float) l;
                right[i] = (float) r;
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                double l = left[i], r = right[i];
                engine.processSample (l, r, &m.gain, &m.peakGainDb, &m.rmsGainDb);
                left[i] = (float) l;
                right[i] = (float) r;
            }
        }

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

        for (int i = 0; i < numSamples; ++i)
        {
            double x = out0[i];

            if (oversampled)
                engine.processSampleOversampled (x, &m.gain, &m.peakGainDb, &m.rmsGainDb);
            else
                engine.processSample (x, &m.gain, &m.peakGainDb, &m.rmsGainDb);

            out0[i] = (float) x;

            if (out1 != nullptr)
                out1[i] = (float) x;
        }

        processed = numSamples > 0;
    }

    // Channel 1 is left alone whatever the counts: it is either the copy
    // written above or what the host put there.
    for (int channel = 2; channel < counts.outputs && channel < numBufferChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    return processed;
}

} // namespace vantreel
