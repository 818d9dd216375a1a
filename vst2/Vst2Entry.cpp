// The plug-in's exported entry points. JUCE's VST2 wrapper does the work; this
// layer corrects the places where JUCE 7.0.5's wrapper answers differently
// from what hosts have always been given by this plug-in, and keeps what real
// hosts pass from reaching it unchecked:
//  - canDo: exactly the answers below (JUCE also says yes to "bypass",
//    "supportsViewDpiScaling" and Cockos extensions);
//  - effSetBypass is not supported (the host bypasses by itself, so the
//    output stays latency-aligned; JUCE would pass the input through
//    undelayed);
//  - pin labels are the channel names "1", "2", ... (JUCE writes bus names,
//    and one byte past the short-label field);
//  - no "no sound in stop" flag: with a latency of up to 184 samples the
//    output still carries audio after the input went silent;
//  - effClose closes an open editor first: on Linux JUCE would delete it from
//    the host's thread while its own message thread may still be painting it;
//  - on Linux, while no editor is open, messages are dispatched by a thread
//    that waits for them (JUCE's looks for them every millisecond), and the
//    calls that drive messages make their own thread the message thread, one
//    host thread at a time, whichever thread calls (JUCE would have a second
//    thread wait for a host thread to dispatch, which it may never do);
//  - on Linux, an unload that leaves instances open ends JUCE's timer thread
//    (JUCE would leave it running in the unloaded code);
//  - a sample rate that is not a finite number above 0 is taken as 44100
//    (JUCE would prepare the processor with it);
//  - a sample rate set while processing is on takes effect at once, as if the
//    host had switched off, set it and switched on (JUCE keeps the old rate
//    until the next switch-on);
//  - the buffers of a block go through HostBuffers (null inputs, shared or
//    null outputs, an input that is another channel's output);
//  - a block that comes after processing was switched off, once audio had
//    run, is answered with silence (JUCE writes through the channel list it
//    has just freed);
//  - vendor-specific requests are not answered (JUCE scales its editor on
//    the content-scale request some hosts send);
//  - pins carry the stereo flag as the processor's stereo-pair answer says
//    (JUCE sets it on left channels only);
//  - every host setParameter reaches the processor (JUCE drops a value equal
//    to the current one, but writing Quality again re-derives the detector's
//    coefficients);
//  - a latency change is announced with a display refresh only, sent before
//    the call that changed it returns (JUCE sends it, with an input/output-
//    changed notice, later from its own message thread).
#include "EffectRegistry.h"
#include "JuceWrapperAccess.h"
#include "KernelChoice.h"
#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

// The list above, and the private members JuceWrapperAccess.h reads, are
// those of this version's wrapper: check both against a newer one.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "the VST 2 entry layer is written against JUCE 7.0.5's wrapper");

// JUCE's entry, renamed on the command line (cmake/Vst2Plugin.cmake).
extern "C" AEffect* vantreelJuceVSTPluginMain (audioMasterCallback audioMaster);

namespace vantreel::vst2
{
namespace
{
    // JUCE's dispatcher and audio callback are one static function each for
    // every instance.
    std::atomic<AEffectDispatcherProc> juceDispatcher { nullptr };
    std::atomic<AEffectProcessProc> juceProcessReplacing { nullptr };

    constexpr float defaultSampleRate = 44100.0f;

    float usableSampleRate (float rate) noexcept
    {
        return std::isfinite (rate) && rate > 0.0f ? rate : defaultSampleRate;
    }

    VstIntPtr hostRequest (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
    {
        // JUCE's notices of a changed processor. In this plug-in only the
        // latency changes, and announceLatencyChange below tells the host.
        if (opcode == audioMasterIOChanged || opcode == audioMasterUpdateDisplay)
            return 0;

        auto host = hostOf (effect);
        return host != nullptr ? host (effect, opcode, index, value, ptr, opt) : 0;
    }

    // A new latency is in the effect's initial delay; the host is asked to
    // refresh its display, from the thread that changed it.
    void announceLatencyChange (AEffect* effect, int latencyBefore)
    {
        if (effect->initialDelay != latencyBefore)
            if (auto host = hostOf (effect))
                host (effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    }

    juce::AudioProcessor* processorOf (AEffect* effect) noexcept
    {
        return effect != nullptr ? wrappedProcessor (effect->object) : nullptr;
    }

    //==========================================================================
    // Some hosts set the track's rate after switching processing on and go
    // straight to audio. Everything a switch-on derives from the rate is
    // derived again here, between two blocks (under the lock the wrapper holds
    // around each), so the audio is that of a host that set the rate first.
    // The host's thread does the work: nothing is allocated on the audio
    // thread, and the latency is in place when the request returns.
    void prepareAtNewRate (AEffect* effect, double sampleRate)
    {
        auto* processor = processorOf (effect);

        if (processor == nullptr)
            return;

        const int latencyBefore = effect->initialDelay;

        {
            const juce::ScopedLock lock (processor->getCallbackLock());

            if (processor->getSampleRate() == sampleRate)
                return;

            const int blockSize = hostBlockSize (effect->object);
            processor->releaseResources();
            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);
            effect->initialDelay = processor->getLatencySamples();
        }

        announceLatencyChange (effect, latencyBefore);
    }

    void clearOutputs (AEffect* effect, float** outputs, int numFrames) noexcept
    {
        for (int channel = 0; channel < effect->numOutputs; ++channel)
            if (outputs[channel] != nullptr)
                std::fill (outputs[channel], outputs[channel] + numFrames, 0.0f);
    }

    void processReplacing (AEffect* effect, float** inputs, float** outputs, int numFrames)
    {
        if (numFrames < 0 || outputs == nullptr)
            return;

        if (! takesBlocks (effect->object))
        {
            clearOutputs (effect, outputs, numFrames);
            return;
        }

        // The wrapper switches on by itself before a first block that came
        // without it; only then can the latency change here. (Read only then:
        // the host's thread may be setting a new rate, and the latency with it.)
        const bool switchesOn = ! isProcessing (effect->object);
        const int latencyBefore = switchesOn ? effect->initialDelay : 0;
        const auto juceProcess = juceProcessReplacing.load (std::memory_order_relaxed);
        auto* buffers = buffersOf (effect);

        if (buffers == nullptr || buffers->canPassThrough (inputs, outputs))
            juceProcess (effect, inputs, outputs, numFrames);
        else
            buffers->processInPieces (inputs, outputs, numFrames,
                                      [&] (float** pieceInputs, float** pieceOutputs, int pieceFrames)
                                      { juceProcess (effect, pieceInputs, pieceOutputs, pieceFrames); });

        if (switchesOn)
            announceLatencyChange (effect, latencyBefore);
    }

    //==========================================================================
    // The index-based interface is what this processor implements; JUCE marks
    // it deprecated in favour of parameter objects.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    void setParameter (AEffect* effect, int index, float value)
    {
        if (auto* processor = processorOf (effect))
            processor->setParameter (index, value);
    }

    bool isStereoPair (AEffect* effect, bool isInput, int index)
    {
        auto* processor = processorOf (effect);

        if (processor == nullptr)
            return false;

        return isInput ? processor->isInputChannelStereoPair (index)
                       : processor->isOutputChannelStereoPair (index);
    }

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    VstIntPtr canDoAnswer (const char* text)
    {
        static constexpr const char* yes[] = { "receiveVstTimeInfo", "conformsToWindowRules" };
        static constexpr const char* no[] = { "receiveVstEvents", "receiveVstMidiEvent", "receiveVstMidiEvents",
                                              "sendVstEvents", "sendVstMidiEvent", "sendVstMidiEvents",
                                              "openCloseAnyThread" };
        for (auto* s : yes)
            if (std::strcmp (text, s) == 0)
                return 1;

        for (auto* s : no)
            if (std::strcmp (text, s) == 0)
                return -1;

        return 0;
    }

    VstIntPtr pinProperties (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
    {
        if (ptr == nullptr)
            return 0;

        // JUCE writes one byte more than the short-label field holds, past
        // the end of the structure as this interface declares it: let it
        // write into padded scratch space and hand the host only the
        // structure's own bytes.
        struct PaddedPinProperties
        {
            VstPinProperties properties;
            char spare[64];
        } scratch {};

        const auto result = juceDispatcher.load (std::memory_order_relaxed) (effect, opcode, index, value,
                                                                             &scratch.properties, opt);
        if (result != 0)
        {
            // The channel names: "1", "2", ...
            auto& properties = scratch.properties;
            std::snprintf (properties.label, sizeof (properties.label), "%d", (index + 1) % 1000000);
            std::snprintf (properties.shortLabel, sizeof (properties.shortLabel), "%d", (index + 1) % 1000000);

            if (isStereoPair (effect, opcode == effGetInputProperties, index))
                properties.flags |= kVstPinIsStereo;
            else
                properties.flags &= ~kVstPinIsStereo;

            std::memcpy (ptr, &properties, sizeof (VstPinProperties));
        }

        return result;
    }

    VstIntPtr dispatch (AEffect* effect, int opcode, int index, VstIntPtr value, void* const ptr, float opt)
    {
        auto* next = juceDispatcher.load (std::memory_order_relaxed);

        switch (opcode)
        {
            case effEditGetRect:
            case effEditOpen:
            case effEditClose:
            case effEditIdle:
            {
                const HostDrivenCall call;
                return next (effect, opcode, index, value, ptr, opt);
            }

            case effCanDo:
                return ptr != nullptr ? canDoAnswer (static_cast<const char*> (ptr)) : 0;

            case effSetBypass:
            case effVendorSpecific:
                return 0;

            case effMainsChanged:
            {
                const int latencyBefore = effect->initialDelay;
                const auto result = next (effect, opcode, index, value, ptr, opt);
                announceLatencyChange (effect, latencyBefore);
                return result;
            }

            case effSetSampleRate:
            {
                const float sampleRate = usableSampleRate (opt);
                const auto result = next (effect, opcode, index, value, ptr, sampleRate);

                if (isProcessing (effect->object))
                    prepareAtNewRate (effect, sampleRate);

                return result;
            }

            case effClose:
            {
                // The editor (if one is open) goes first, from this thread as
                // the message thread.
                const HostDrivenCall call;
                next (effect, effEditClose, 0, 0, nullptr, 0.0f);
                instanceClosing (effect->object);
                VstIntPtr result = 0;

                {
                    // JUCE shuts itself down as its last instance goes: here
                    // only once the loop has let go of what it holds of JUCE.
                    const juce::ScopedJuceInitialiser_GUI juceStaysUp;
                    result = next (effect, opcode, index, value, ptr, opt);
                    instanceClosed();
                }

                unregisterEffect (effect);
                return result;
            }

            case effGetInputProperties:
            case effGetOutputProperties:
                return pinProperties (effect, opcode, index, value, ptr, opt);

            default:
                return next (effect, opcode, index, value, ptr, opt);
        }
    }

    AEffect* createEffect (audioMasterCallback audioMaster)
    {
        if (audioMaster == nullptr)
            return nullptr;

        const HostDrivenCall call;
        setHostBeingCreated (audioMaster);
        auto* effect = vantreelJuceVSTPluginMain (hostRequest);
        setHostBeingCreated (nullptr);

        if (effect != nullptr)
        {
            instanceOpened (effect->object);
            registerEffect (effect, audioMaster);
            juceDispatcher.store (effect->dispatcher, std::memory_order_relaxed);
            juceProcessReplacing.store (effect->processReplacing, std::memory_order_relaxed);
            effect->dispatcher = dispatch;
            effect->processReplacing = processReplacing;
            effect->setParameter = setParameter;
            effect->flags &= ~(VstIntPtr) effFlagsNoSoundInStop;
        }

        return effect;
    }
}
} // namespace vantreel::vst2

#if defined (_WIN32)
 // Windows: the module's .def file says what is exported (visibility
 // attributes do not exist there), and gives 32-bit hosts "main" as a second
 // name of VSTPluginMain itself.
 #define VANTREEL_EXPORT extern "C"
#else
 #define VANTREEL_EXPORT extern "C" __attribute__ ((visibility ("default")))
#endif

VANTREEL_EXPORT AEffect* VSTPluginMain (audioMasterCallback audioMaster);
VANTREEL_EXPORT AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    return vantreel::vst2::createEffect (audioMaster);
}

#if ! defined (_WIN32)
// The older name of the same entry, which some hosts still look for.
VANTREEL_EXPORT AEffect* vantreelLegacyMain (audioMasterCallback audioMaster) asm ("main");
VANTREEL_EXPORT AEffect* vantreelLegacyMain (audioMasterCallback audioMaster)
{
    return vantreel::vst2::createEffect (audioMaster);
}
#endif

#if ! defined (_WIN32)
// The kernel set this module's engines run ("portable", "sse2", "avx" or
// "avx512"; chosen when the first instance is created), for benchmarks and
// tests that pin it with VANTREEL_KERNELS or compare the choice. Hosts do not
// look for it; the Windows modules export their entry only.
VANTREEL_EXPORT const char* vantreelKernelSet();
VANTREEL_EXPORT const char* vantreelKernelSet()
{
    return vantreel::kernelsName (vantreel::activeDotKernels());
}
#endif
