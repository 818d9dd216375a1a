// The meter value as the editor's refresh reads it, for the build the file is
// compiled for (stereo or mono).

#include "CorlathAudioProcessor.h"
#include "ParameterIndex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace vantreel;

// The editor's refresh reads the gain while blocks run on the audio thread:
// whenever it lands, it reads the gain of a processed frame, never a 1.0 that
// no frame had.
TEST (MeterRead, GainReadWhileProcessingIsAlwaysAProcessedFramesGain)
{
    CorlathAudioProcessor processor;
    processor.setParameter (thresholdParam, 1.0f);   // -60 dB
    processor.setParameter (ratioParam, 1.0f);
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> block (CorlathAudioProcessor::numMainChannels, 512);
    juce::MidiBuffer midi;
    long frame = 0;

    auto processSine = [&]
    {
        for (int i = 0; i < 512; ++i, ++frame)
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.setSample (channel, i, 0.9f * std::sin ((float) frame * 0.06f));

        processor.processBlock (block, midi);
    };

    for (int i = 0; i < 20; ++i)
        processSine();
    ASSERT_LT (processor.currentGain.load(), 0.5);

    std::atomic<bool> done { false };
    std::atomic<long> reads { 0 }, unityReads { 0 };
    std::thread refresh ([&]
    {
        while (! done.load())
        {
            if (processor.currentGain.load() >= 1.0)
                ++unityReads;
            ++reads;
        }
    });

    // Blocks go on until the refresh has read a thousand times, however late
    // its thread starts (seconds, on a busy machine): no time limit.
    for (int i = 0; i < 3000 || reads.load() <= 1000; ++i)
        processSine();

    done = true;
    refresh.join();

    EXPECT_EQ (unityReads.load(), 0) << "of " << reads.load() << " reads";
}
