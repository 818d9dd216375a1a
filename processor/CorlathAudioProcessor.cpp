#include "CorlathAudioProcessor.h"

#include "ChannelLoops.h"
#include "GlobalSettings.h"
#include "HostText.h"
#include "KernelChoice.h"
#include "ParameterMapping.h"
#include "ParameterText.h"
#include "StateChunk.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

using vantreel::ProgramBank;

namespace
{
    // Once per process, at the first instance, before any audio thread can
    // exist: the kernel set VANTREEL_KERNELS names, when this machine has it,
    // otherwise the one the engine runs fastest on here (about a millisecond
    // of timing). VANTREEL_KERNEL_TEST_TIMES is the tests' stand-in for
    // measured times (see chooseDotKernels); hosts do not set it.
    void chooseKernelSetOnce()
    {
        static std::once_flag once;
        std::call_once (once, [] { vantreel::chooseDotKernels (std::getenv ("VANTREEL_KERNELS"),
                                                               CorlathAudioProcessor::numMainChannels,
                                                               std::getenv ("VANTREEL_KERNEL_TEST_TIMES")); });
    }
}

CorlathAudioProcessor::CorlathAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::canonicalChannelSet (numMainChannels), true)
                                .withOutput ("Output", juce::AudioChannelSet::canonicalChannelSet (numMainChannels), true))
{
    for (auto& p : params)
        p.store (0.0f, std::memory_order_relaxed);

    for (auto& s : pendingStamps)
        s.store (0, std::memory_order_relaxed);

    sliderMode = "velocity";
    loadGlobalSettings();

    chooseKernelSetOnce();
    engine = std::make_unique<vantreel::DynamicsEngine>();
    programSlots = std::make_unique<ProgramBank>();

    loadFactoryBank();

    currentProgram = 0;
    setCurrentProgram (0);

    // No audio thread exists yet: the engine starts with program 0 in force.
    applyPendingParameterChanges();
}

CorlathAudioProcessor::~CorlathAudioProcessor() = default;

void CorlathAudioProcessor::loadFactoryBank()
{
    // Read exactly as a host's chunk would be, so the bank obeys every
    // reading rule of saved states.
    if (auto bank = juce::XmlDocument::parse (vantreel::makeFactoryBankString()))
    {
        juce::MemoryBlock block;
        vantreel::frameStateChunk (vantreel::renderStateDocument (*bank), block);
        setStateInformation (block.getData(), (int) block.getSize());
    }
}

const juce::String CorlathAudioProcessor::getName() const
{
   #if VANTREEL_MONO
    return "Vantreel Mono";
   #else
    return "Vantreel";
   #endif
}

//==============================================================================
void CorlathAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Changes made before this call are older than the new rate: apply them
    // first, so the rate's coefficients come last.
    applyPendingParameterChanges();

    preparedSampleRate = sampleRate;
    engine->setSampleRate (sampleRate);

    const int latency = vantreel::DynamicsEngine::latencyForRate (sampleRate);

    if (latency != getLatencySamples())
    {
        setLatencySamples (latency);
        updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
    }

    engine->reset();
    currentGain.store (1.0, std::memory_order_relaxed);
}

void CorlathAudioProcessor::releaseResources()
{
    engine->reset();
}

void CorlathAudioProcessor::applyPendingParameterChanges() noexcept
{
    struct Change
    {
        std::uint64_t stamp;
        int index;
    };

    Change changes[vantreel::numEngineParams];
    int numChanges = 0;

    for (int i = 0; i < vantreel::numEngineParams; ++i)
        if (const auto stamp = pendingStamps[i].exchange (0, std::memory_order_acq_rel))
            changes[numChanges++] = { stamp, i };

    // At most 17 entries: insertion sort by stamp.
    for (int i = 1; i < numChanges; ++i)
        for (int j = i; j > 0 && changes[j - 1].stamp > changes[j].stamp; --j)
            std::swap (changes[j - 1], changes[j]);

    // A value stored after the exchange is applied now and again next time,
    // which gives the same engine state.
    for (int i = 0; i < numChanges; ++i)
        vantreel::applyParameterToEngine (*engine, changes[i].index,
                                          params[changes[i].index].load (std::memory_order_relaxed));
}

void CorlathAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    applyPendingParameterChanges();

    // The engine writes its meters per frame; the editor sees them once per
    // block, always as the values of a frame processed last: a refresh that
    // lands inside a block must not read a gain of 1.0 that no frame had.
    double gain = currentGain.load (std::memory_order_relaxed);
    double peakGainDb = meterPeakGainDb.load (std::memory_order_relaxed);
    double rmsGainDb = meterRmsGainDb.load (std::memory_order_relaxed);

    if (processChannels (buffer, gain, peakGainDb, rmsGainDb))
    {
        currentGain.store (gain, std::memory_order_relaxed);
        meterPeakGainDb.store (peakGainDb, std::memory_order_relaxed);
        meterRmsGainDb.store (rmsGainDb, std::memory_order_relaxed);
    }
    else if (buffer.getNumSamples() > 0)
    {
        // Audio that passes unprocessed is not reduced.
        currentGain.store (1.0, std::memory_order_relaxed);
    }
}

bool CorlathAudioProcessor::processChannels (juce::AudioBuffer<float>& buffer, double& gain,
                                             double& peakGainDb, double& rmsGainDb) noexcept
{
    const vantreel::ChannelCounts counts { getTotalNumInputChannels(), getTotalNumOutputChannels() };
    const vantreel::FrameMeters meters { gain, peakGainDb, rmsGainDb };

    if constexpr (numMainChannels == 1)
        return vantreel::processMonoChannels (*engine, takesOversampledPath(), counts, buffer, meters);
    else
        return vantreel::processStereoChannels (*engine, takesOversampledPath(), counts, buffer, meters);
}

//==============================================================================
bool CorlathAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only the counts matter: 2 in and 2 out, in the mono build 1 and 1.
    return layouts.getMainInputChannels() == numMainChannels && layouts.getMainOutputChannels() == numMainChannels;
}

const juce::String CorlathAudioProcessor::getInputChannelName (int channelIndex) const   { return juce::String (channelIndex + 1); }
const juce::String CorlathAudioProcessor::getOutputChannelName (int channelIndex) const  { return juce::String (channelIndex + 1); }
bool CorlathAudioProcessor::isInputChannelStereoPair (int) const    { return true; }
bool CorlathAudioProcessor::isOutputChannelStereoPair (int) const   { return true; }
bool CorlathAudioProcessor::acceptsMidi() const                     { return false; }
bool CorlathAudioProcessor::producesMidi() const                    { return false; }
double CorlathAudioProcessor::getTailLengthSeconds() const          { return 0.0; }

// The window belongs to the plug-in (plugin/), which builds on both this
// library and the editor's.
juce::AudioProcessorEditor* CorlathAudioProcessor::createEditor()   { return nullptr; }
bool CorlathAudioProcessor::hasEditor() const                       { return false; }

//==============================================================================
int CorlathAudioProcessor::getNumParameters()
{
    return vantreel::totalNumParams;
}

const juce::String CorlathAudioProcessor::getParameterName (int index)
{
    return vantreel::getParameterNameText (index);
}

juce::String CorlathAudioProcessor::getParameterName (int index, int maximumStringLength)
{
    // JUCE's VST2 wrapper asks for 32 characters, the host's field holds 15 bytes.
    return vantreel::cutToUtf8Bytes (getParameterName (index), juce::jmax (0, juce::jmin (maximumStringLength, vantreel::maxNameBytes)));
}

float CorlathAudioProcessor::getParameter (int index)
{
    return vantreel::isNamedParameter (index) ? params[index].load (std::memory_order_relaxed) : 0.0f;
}

void CorlathAudioProcessor::setParameter (int index, float value)
{
    if (! vantreel::isStoredParameter (index) || std::isnan (value))
        return;

    // Hosts and their automation send values outside 0..1 too; every mapping,
    // the stored programs and the editor take 0..1 only.
    value = juce::jlimit (0.0f, 1.0f, value);

    (*programSlots)[currentProgram.load (std::memory_order_relaxed)].setValue (index, value);

    if (! vantreel::isNamedParameter (index))
        return;

    params[index].store (value, std::memory_order_relaxed);

    if (index < vantreel::numEngineParams)
    {
        const auto stamp = changeCounter.fetch_add (1, std::memory_order_relaxed) + 1;
        pendingStamps[index].store (stamp, std::memory_order_release);
    }

    // Delta and Bypass exclude each other; the host is not told.
    if (index == vantreel::deltaParam && value > 0.5f)
        setParameter (vantreel::bypassParam, 0.0f);
    else if (index == vantreel::bypassParam && value > 0.5f)
        setParameter (vantreel::deltaParam, 0.0f);
}

const juce::String CorlathAudioProcessor::getParameterText (int index)
{
    const double value = getParameter (index);
    juce::String text = vantreel::fixedText (value, 2);

    if (auto toText = vantreel::getValueToTextFunction (index))
        toText (value, text);

    return vantreel::cutToUtf8Bytes (text, vantreel::maxTextBytes);
}

bool CorlathAudioProcessor::isParameterAutomatable (int) const   { return true; }
bool CorlathAudioProcessor::isMetaParameter (int) const          { return false; }

//==============================================================================
int CorlathAudioProcessor::getNumPrograms()
{
    return numPrograms;
}

int CorlathAudioProcessor::getCurrentProgram()
{
    return currentProgram.load (std::memory_order_relaxed);
}

void CorlathAudioProcessor::setCurrentProgram (int index)
{
    if (! ProgramBank::isValidIndex (index))
        return;

    currentProgram = index;

    // Read each value when its turn comes: the Delta/Bypass exclusion may
    // change a later value of this record during the loop.
    for (int p = 0; p < vantreel::totalNumParams; ++p)
        setParameter (p, (*programSlots)[index].getValue (p));
}

const juce::String CorlathAudioProcessor::getProgramName (int index)
{
    if (! ProgramBank::isValidIndex (index))
        return "Invalid";

    // JUCE's wrapper copies 24 bytes plus the NUL; the host's field holds 24 in all.
    return vantreel::cutToUtf8Bytes ((*programSlots)[index].getName(), vantreel::maxTextBytes);
}

void CorlathAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (ProgramBank::isValidIndex (index))
        (*programSlots)[index].setName (newName);
}

//==============================================================================
void CorlathAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    programSlots->writeState (currentProgram.load (std::memory_order_relaxed), destData);
}

void CorlathAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    int programToApply = currentProgram.load (std::memory_order_relaxed);

    if (const auto chunkProgram = programSlots->readState (data, sizeInBytes))
    {
        // An index outside 0..20 would make every later parameter change
        // write outside the records: it is not taken, and applying it below
        // is ignored like any other bad index.
        programToApply = *chunkProgram;

        if (ProgramBank::isValidIndex (programToApply))
            currentProgram = programToApply;
    }

    // Also for a chunk that changed nothing: the current program is applied again.
    setCurrentProgram (programToApply);
}

//==============================================================================
void CorlathAudioProcessor::loadGlobalSettings()
{
    vantreel::loadGlobalSettings (sliderMode);
}

void CorlathAudioProcessor::saveGlobalSettings()
{
    vantreel::saveGlobalSettings (sliderMode);
}
