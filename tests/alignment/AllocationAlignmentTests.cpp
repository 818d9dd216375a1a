// The engine's filters use aligned SSE loads on members declared 16-byte
// aligned: wherever the plug-in puts an engine, those members must sit on
// their boundaries. The 32-bit Windows heap only guarantees 8 bytes, so a
// fault there shows up as a misaligned engine here long before a host crashes.
#include "CorlathAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
bool isAligned (const void* p, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t> (p) % alignment == 0;
}

// Enough live objects at once that the heap hands out blocks at every
// offset it can.
constexpr int numObjects = 64;

template <typename T>
int countMisaligned()
{
    std::vector<std::unique_ptr<T>> objects;
    std::vector<std::unique_ptr<char[]>> spacers;
    int misaligned = 0;

    for (int i = 0; i < numObjects; ++i)
    {
        spacers.push_back (std::make_unique<char[]> ((std::size_t) (1 + i % 24)));
        objects.push_back (std::make_unique<T>());
        misaligned += isAligned (objects.back().get(), alignof (T)) ? 0 : 1;
    }

    return misaligned;
}
} // namespace

TEST (AllocationAlignment, EnginePartsNeedMoreThanTheSmallestHeapAlignment)
{
    // Otherwise the checks below prove nothing.
    EXPECT_GE (alignof (vantreel::DynamicsEngine), 16u);
    EXPECT_GE (alignof (vantreel::DetectorCore), 16u);
}

TEST (AllocationAlignment, EnginesFromNewKeepTheirAlignment)
{
    EXPECT_EQ (countMisaligned<vantreel::DynamicsEngine>(), 0);
    EXPECT_EQ (countMisaligned<vantreel::DetectorCore>(), 0);
}

TEST (AllocationAlignment, EveryProcessorsEngineIsAligned)
{
    // As the plug-in's factory creates them, several alive at once.
    std::vector<std::unique_ptr<CorlathAudioProcessor>> processors;
    std::vector<std::unique_ptr<char[]>> spacers;

    for (int i = 0; i < 16; ++i)
    {
        spacers.push_back (std::make_unique<char[]> ((std::size_t) (1 + i * 5)));
        processors.emplace_back (new CorlathAudioProcessor());

        const auto& engine = processors.back()->getEngine();
        EXPECT_TRUE (isAligned (&engine, alignof (vantreel::DynamicsEngine))) << "processor " << i;
        EXPECT_TRUE (isAligned (&engine.detector, alignof (vantreel::DetectorCore))) << "processor " << i;
        EXPECT_TRUE (isAligned (processors.back().get(), alignof (CorlathAudioProcessor))) << "processor " << i;
    }

    // And the engine runs there: a block through the oversampled path.
    auto& processor = *processors.back();
    processor.setPlayConfigDetails (CorlathAudioProcessor::numMainChannels, CorlathAudioProcessor::numMainChannels,
                                    44100.0, 64);
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (CorlathAudioProcessor::numMainChannels, 64);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, (float) ((i % 7) - 3) * 0.1f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 63)));
}
