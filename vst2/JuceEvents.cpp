// JUCE's events module, compiled here rather than from the module's own file
// so that the plug-in can end JUCE's timer thread when it is unloaded with
// instances still open (JUCE ends it only as its last user shuts it down).
// The thread is private to the module: its pointer is reached through an
// explicit instantiation, which may name private members, without patching
// JUCE.
#include <juce_events/juce_events.cpp>

#include "JuceWrapperAccess.h"

namespace
{
    // The class of the pointer cannot be named here (it is private), so the
    // friend's type is deduced.
    template <auto member, typename Tag>
    struct StaticMemberOfTimer
    {
        friend auto get (Tag) { return member; }
    };

    struct TimerThreadInstance
    {
        friend auto get (TimerThreadInstance);
    };
}

template struct StaticMemberOfTimer<&juce::Timer::TimerThread::instance, TimerThreadInstance>;

namespace vantreel::vst2
{

void endJuceTimerThread()
{
    // Its destructor stops the thread and clears the pointer, so a timer
    // started later makes a new one.
    delete *get (TimerThreadInstance {});
}

} // namespace vantreel::vst2
