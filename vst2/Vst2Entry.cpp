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
//    the host's thread while its own message thread may still be painting it.
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <atomic>
#include <cstdio>
#include <cstring>

extern "C" AEffect* vantreelJuceVSTPluginMain (audioMasterCallback audioMaster);

namespace
{
    // JUCE's dispatcher is one static function for every instance.
    std::atomic<AEffectDispatcherProc> juceDispatcher { nullptr };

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

    VstIntPtr dispatch (AEffect* effect, int opcode, int index, VstIntPtr value, void* const ptr, float opt)
    {
        auto* next = juceDispatcher.load (std::memory_order_relaxed);

        switch (opcode)
        {
            case effCanDo:
                return ptr != nullptr ? canDoAnswer (static_cast<const char*> (ptr)) : 0;

            case effSetBypass:
                return 0;

            case effClose:
                // effEditClose stops JUCE's message thread around the deletion
                // (and does nothing when no editor is open).
                next (effect, effEditClose, 0, 0, nullptr, 0.0f);
                return next (effect, opcode, index, value, ptr, opt);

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
        auto* effect = vantreelJuceVSTPluginMain (audioMaster);

        if (effect != nullptr)
        {
            juceDispatcher.store (effect->dispatcher, std::memory_order_relaxed);
            effect->dispatcher = dispatch;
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
