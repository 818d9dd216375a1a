// The plug-in's exported entry points. JUCE's VST2 wrapper does the work; this
// layer only corrects the few answers in which JUCE 7's wrapper differs from
// what hosts have always been given by this plug-in:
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
//    that waits for them (JUCE's looks for them every millisecond);
//  - a sample rate that is not above 0 is taken as 44100 (JUCE would prepare
//    the processor with it);
//  - vendor-specific requests are not answered (JUCE scales its editor on
//    the content-scale request some hosts send);
//  - pins carry the stereo flag as the processor's stereo-pair answer says
//    (JUCE sets it on left channels only);
//  - every host setParameter reaches the processor (JUCE drops a value equal
//    to the current one, but writing Quality again re-derives the detector's
//    coefficients);
//  - a latency change is announced with a display refresh only, sent before
//    the call that switched processing on returns (JUCE sends it, with an
//    input/output-changed notice, later from its own message thread).
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdio>
#include <cstring>

extern "C" AEffect* vantreelJuceVSTPluginMain (audioMasterCallback audioMaster);

// Vst2Client.cpp: the processor that JUCE's wrapper (AEffect::object) drives,
// and the message loop while no editor is open: host calls that drive the loop
// themselves are bracketed by the first two, and it learns of the instances.
juce::AudioProcessor* vantreelWrappedProcessor (void* effectObject);
void vantreelHostCallBegins();
void vantreelHostCallEnds();
void vantreelInstanceOpened (void* effectObject);
void vantreelInstanceClosing (void* effectObject);

namespace
{
    // JUCE's dispatcher and audio callback are one static function each for
    // every instance.
    std::atomic<AEffectDispatcherProc> juceDispatcher { nullptr };
    std::atomic<AEffectProcessProc> juceProcessReplacing { nullptr };

    constexpr float defaultSampleRate = 44100.0f;

    //==========================================================================
    // JUCE's wrapper calls the host through our filter; each effect's own host
    // callback is found here. The audio thread asks the host for its time on
    // every block, so a lookup takes no lock and allocates nothing. Slots are
    // claimed when an instance is made, released when it closes, and reused.
    struct HostSlot
    {
        std::atomic<bool> claimed { false };
        std::atomic<AEffect*> effect { nullptr };
        std::atomic<audioMasterCallback> host { nullptr };
        HostSlot* next = nullptr;   // fixed once the slot is in the list
    };

    std::atomic<HostSlot*> hostSlots { nullptr };

    // For requests made before the effect is known: JUCE's entry asks for the
    // host's version before it has built anything.
    thread_local audioMasterCallback hostBeingCreated = nullptr;
    std::atomic<audioMasterCallback> latestHost { nullptr };

    audioMasterCallback findHost (AEffect* effect) noexcept
    {
        for (auto* slot = hostSlots.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
            if (slot->effect.load (std::memory_order_acquire) == effect)
                return slot->host.load (std::memory_order_acquire);

        return nullptr;
    }

    void addHost (AEffect* effect, audioMasterCallback host)
    {
        latestHost.store (host, std::memory_order_release);

        for (auto* slot = hostSlots.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
        {
            bool expected = false;

            if (slot->claimed.compare_exchange_strong (expected, true, std::memory_order_acq_rel))
            {
                slot->host.store (host, std::memory_order_release);
                slot->effect.store (effect, std::memory_order_release);
                return;
            }
        }

        auto* slot = new HostSlot();
        slot->claimed.store (true, std::memory_order_relaxed);
        slot->host.store (host, std::memory_order_relaxed);
        slot->effect.store (effect, std::memory_order_relaxed);
        slot->next = hostSlots.load (std::memory_order_relaxed);

        while (! hostSlots.compare_exchange_weak (slot->next, slot, std::memory_order_acq_rel))
        {
        }
    }

    void removeHost (AEffect* effect) noexcept
    {
        for (auto* slot = hostSlots.load (std::memory_order_acquire); slot != nullptr; slot = slot->next)
        {
            if (slot->effect.load (std::memory_order_acquire) == effect)
            {
                slot->effect.store (nullptr, std::memory_order_release);
                slot->host.store (nullptr, std::memory_order_release);
                slot->claimed.store (false, std::memory_order_release);
                return;
            }
        }
    }

    audioMasterCallback hostOf (AEffect* effect) noexcept
    {
        auto host = effect != nullptr ? findHost (effect) : nullptr;

        if (host == nullptr)
            host = hostBeingCreated != nullptr ? hostBeingCreated : latestHost.load (std::memory_order_acquire);

        return host;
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

    // A new latency is in the effect's initial delay once processing is
    // switched on (by the host, or by JUCE before a first block that came
    // without it); the host is asked to refresh its display, from the thread
    // that switched on.
    void announceLatencyChange (AEffect* effect, int latencyBefore)
    {
        if (effect->initialDelay != latencyBefore)
            if (auto host = hostOf (effect))
                host (effect, audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
    }

    void processReplacing (AEffect* effect, float** inputs, float** outputs, int numFrames)
    {
        const int latencyBefore = effect->initialDelay;
        juceProcessReplacing.load (std::memory_order_relaxed) (effect, inputs, outputs, numFrames);
        announceLatencyChange (effect, latencyBefore);
    }

    //==========================================================================
    juce::AudioProcessor* processorOf (AEffect* effect) noexcept
    {
        return effect != nullptr ? vantreelWrappedProcessor (effect->object) : nullptr;
    }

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

    // A host call during which the host's thread is the message thread, as
    // JUCE's wrapper has it for the editor calls.
    struct HostDrivenCall
    {
        HostDrivenCall()   { vantreelHostCallBegins(); }
        ~HostDrivenCall()  { vantreelHostCallEnds(); }

        HostDrivenCall (const HostDrivenCall&) = delete;
        HostDrivenCall& operator= (const HostDrivenCall&) = delete;
    };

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
                // Also catches a NaN.
                return next (effect, opcode, index, value, ptr, opt > 0.0f ? opt : defaultSampleRate);

            case effClose:
            {
                // The editor (if one is open) goes first, from this thread as
                // the message thread.
                const HostDrivenCall call;
                next (effect, effEditClose, 0, 0, nullptr, 0.0f);
                vantreelInstanceClosing (effect->object);
                const auto result = next (effect, opcode, index, value, ptr, opt);
                removeHost (effect);
                return result;
            }

            case effGetInputProperties:
            case effGetOutputProperties:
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

                const auto result = next (effect, opcode, index, value, &scratch.properties, opt);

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

            default:
                return next (effect, opcode, index, value, ptr, opt);
        }
    }

    AEffect* createEffect (audioMasterCallback audioMaster)
    {
        if (audioMaster == nullptr)
            return nullptr;

        const HostDrivenCall call;
        hostBeingCreated = audioMaster;
        auto* effect = vantreelJuceVSTPluginMain (hostRequest);
        hostBeingCreated = nullptr;

        if (effect != nullptr)
        {
            vantreelInstanceOpened (effect->object);
            addHost (effect, audioMaster);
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
    return createEffect (audioMaster);
}

#if ! defined (_WIN32)
// The older name of the same entry, which some hosts still look for.
VANTREEL_EXPORT AEffect* vantreelLegacyMain (audioMasterCallback audioMaster) asm ("main");
VANTREEL_EXPORT AEffect* vantreelLegacyMain (audioMasterCallback audioMaster)
{
    return createEffect (audioMaster);
}
#endif
