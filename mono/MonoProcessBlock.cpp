// The mono plug-in's part of processBlock (the stereo form is in the shared
// processor source).
#include "CorlathAudioProcessor.h"

#if ! VANTREEL_MONO
 #error "This file belongs to the mono build only (VANTREEL_MONO=1)"
#endif

bool CorlathAudioProcessor::processChannels (juce::AudioBuffer<float>& buffer, double& gain,
                                             double& peakGainDb, double& rmsGainDb) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int numOutputs = getTotalNumOutputChannels();
    const int numBufferChannels = buffer.getNumChannels();
    bool processed = false;

    // Channel 0 runs through the engine; a second output gets the same
    // samples, so a mono track feeding a stereo bus hears both sides.
    if (getTotalNumInputChannels() == 1 && (numOutputs == 1 || numOutputs == 2)
        && numBufferChannels >= numOutputs)
    {
        auto* out0 = buffer.getWritePointer (0);
        auto* out1 = numOutputs == 2 ? buffer.getWritePointer (1) : nullptr;
        const bool oversampled = takesOversampledPath();

        if (oversampled)
            engine->processBlockOversampled (out0, numSamples, &gain, &peakGainDb, &rmsGainDb);
        else
            engine->processBlock (out0, numSamples, &gain, &peakGainDb, &rmsGainDb);

        if (out1 != nullptr)
            for (int i = 0; i < numSamples; ++i)
                out1[i] = out0[i];

        processed = numSamples > 0;
    }

    // Channel 1 is left alone whatever the counts: it is either the copy
    // written above or what the host put there.
    for (int channel = 2; channel < numOutputs && channel < numBufferChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    return processed;
}
