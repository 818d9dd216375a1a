/*
 * Drives CorlathAudioProcessor from two threads at once. One thread feeds noise blocks through
 * processBlock. The main thread meanwhile sets parameters, reads the meter atomics and parameter
 * text, switches programs and round-trips the state. After the audio thread joins, one empty block
 * is processed and the engine's threshold and ratio must equal the mapping of the current
 * parameter values.
 */
#include "CorlathAudioProcessor.h"
#include "Noise.h"
#include "ParameterMapping.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace vantreel;

// The host's parameter, program and state calls on one thread while another
// runs processBlock: under ThreadSanitizer this must report nothing.
TEST (Threading, HostCallsWhileProcessing)
{
    CorlathAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        const auto in = test::noise (2 * 64 * 16, 1, 0.5f);
        size_t pos = 0;

        // Keeps processing until stop is set and at least 50 blocks have run, so the audio thread
        // overlaps the host calls even when the main loop ends first.
        while (! stop.load() || blocks.load() < 50)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (ch, i, in[pos++ % in.size()]);

            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    std::mt19937 random (2);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::MemoryBlock state;
    double meterSum = 0.0;

    for (int i = 0; i < 300; ++i)
    {
        // The index runs over all totalNumParams, the unnamed parameters included.
        processor.setParameter (i % totalNumParams, unit (random));
        meterSum += processor.currentGain.load() + processor.meterPeakGainDb.load() + processor.meterRmsGainDb.load();
        juce::ignoreUnused (processor.getParameterText (i % numNamedParams));

        if (i % 50 == 0)
            processor.setCurrentProgram ((i / 50) % 21);

        if (i % 75 == 0)
        {
            processor.getStateInformation (state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
    }

    stop = true;
    audio.join();

    // Every change made it to the engine.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    // Exact equality holds because the engine is expected to use the same mapping functions on the
    // same float.
    EXPECT_EQ (processor.getEngine().thresholdDb, thresholdDbFor (processor.getParameter (thresholdParam)));
    EXPECT_EQ (processor.getEngine().ratioFactor, ratioFactorFor (processor.getParameter (ratioParam)));
    EXPECT_TRUE (std::isfinite (meterSum));
}
