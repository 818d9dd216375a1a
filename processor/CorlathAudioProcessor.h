#pragma once

#include "DynamicsEngine.h"
#include "ParameterIndex.h"
#include "ProgramBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

// 1 in the mono plug-in's build: one channel in and out, the engine's
// one-channel path.
#ifndef VANTREEL_MONO
 #define VANTREEL_MONO 0
#endif

// The plug-in's audio processor: 21 index-based parameters, 21 programs, the
// state chunk and the global settings, around the compressor engine.
//
// Threads: the host may call the parameter, program and state operations on
// any thread, also while processBlock runs. Those operations never touch the
// engine: they store the normalised value and stamp it, and the thread that
// owns the engine (prepareToPlay, then processBlock) applies the stamped
// values in stamp order before it processes. Applying them in the order they
// were made keeps order-dependent engine results (the second RMS release is
// 4x the release time after a Release RMS change, 3x after a later Quality
// change or a new sample rate).
class CorlathAudioProcessor  : public juce::AudioProcessor
{
public:
    static constexpr int numPrograms = vantreel::ProgramBank::numPrograms;

    // The channels of the only layout this build accepts, in and out.
    static constexpr int numMainChannels = VANTREEL_MONO ? 1 : 2;

    CorlathAudioProcessor();
    ~CorlathAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    double getTailLengthSeconds() const override;

    // No window here: the plug-in's processor (plugin/PluginFactory.cpp)
    // overrides both with the editor, so this library needs no GUI.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // Index-based parameters. Indices 18 to 20 exist only in the program
    // records; anything outside 0..20 is ignored.
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    juce::String getParameterName (int index, int maximumStringLength) override;
    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    const juce::String getParameterText (int index) override;
    bool isParameterAutomatable (int index) const override;
    bool isMetaParameter (int index) const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void loadGlobalSettings();
    void saveGlobalSettings();

    // Read by the editor on the message thread without a lock.
    juce::String sliderMode;
    std::atomic<float> params[vantreel::numNamedParams];
    std::atomic<double> meterPeakGainDb { -100.0 };
    std::atomic<double> meterRmsGainDb { -100.0 };
    std::atomic<double> currentGain { 1.0 };

    // The program slots (index 0..20).
    const vantreel::ProgramRecord& getProgramRecord (int index) const noexcept   { return (*programSlots)[index]; }

    // For tests and the editor's read-only views. Only safe to read while no
    // other thread processes audio.
    const vantreel::DynamicsEngine& getEngine() const noexcept   { return *engine; }

private:
    void applyPendingParameterChanges() noexcept;

    // This build's loop of ChannelLoops.h: runs the engine over the channels
    // it processes, leaving the meter values of the last frame in the three
    // arguments. Returns whether the engine ran.
    bool processChannels (juce::AudioBuffer<float>& buffer, double& gain,
                          double& peakGainDb, double& rmsGainDb) noexcept;
    bool takesOversampledPath() const noexcept   { return preparedSampleRate < vantreel::DynamicsEngine::oversampledPathLimitHz; }
    void loadFactoryBank();

    std::unique_ptr<vantreel::DynamicsEngine> engine;
    std::atomic<int> currentProgram { 0 };
    std::unique_ptr<vantreel::ProgramBank> programSlots;

    // Engine hand-over: per engine parameter, the stamp of its last unapplied
    // change (0 = applied). Stamps come from one counter, so they order the
    // changes across parameters.
    std::atomic<std::uint64_t> changeCounter { 0 };
    std::atomic<std::uint64_t> pendingStamps[vantreel::numEngineParams];

    // Host rate of the last prepareToPlay: chooses the engine's path. Owned
    // by the engine's thread, like the engine.
    double preparedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorlathAudioProcessor)
};
