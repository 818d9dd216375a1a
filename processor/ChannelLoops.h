#pragma once

#include "DynamicsEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vantreel
{

// The per-frame loops of the two builds, side by side. Each runs the engine
// over the channels its build processes, leaving the meter values of the last
// frame in the three references, clears the output channels the host must not
// hear, and returns whether the engine ran. `oversampled` picks the engine's
// 2x path (host rates below 88200 Hz). Real-time safe: no allocation, no lock.
struct ChannelCounts
{
    int inputs, outputs;
};

struct FrameMeters
{
    double& gain;
    double& peakGainDb;
    double& rmsGainDb;
};

// Stereo build: channels 0 and 1 when there are exactly 2 inputs; outputs
// beyond the inputs are cleared.
bool processStereoChannels (DynamicsEngine& engine, bool oversampled, ChannelCounts counts,
                            juce::AudioBuffer<float>& buffer, FrameMeters meters) noexcept;

// Mono build: channel 0 when there is exactly 1 input and 1 or 2 outputs; a
// second output gets the same samples, so a mono track feeding a stereo bus
// hears both sides. Outputs from the third on are cleared.
bool processMonoChannels (DynamicsEngine& engine, bool oversampled, ChannelCounts counts,
                          juce::AudioBuffer<float>& buffer, FrameMeters meters) noexcept;

} // namespace vantreel
