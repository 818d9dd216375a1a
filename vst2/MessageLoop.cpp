// Linux: the message loop while no editor is open.
//
// JUCE's wrapper keeps a message thread of its own for the times when the
// host does not drive the message loop (no editor open), and that thread
// looks for messages once a millisecond: a thousand wake-ups a second, each
// of which takes the core from whatever runs there, the audio thread
// included (a few percent of the engine's time when they share a core). The
// loop below replaces it: its thread waits in the run loop's poll until a
// message or an event arrives, and otherwise follows JUCE's rules. It stops,
// and the calling thread becomes the message thread, whenever a host call
// drives the loop itself (the editor calls, the entry, effClose) or an
// editor exists; it runs again when neither holds.
#include "MessageLoop.h"

#include "JuceWrapperAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_LINUX || JUCE_BSD

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace juce
{
// JUCE's run loop step on Linux (juce_linux_Messaging.cpp), which JUCE's own
// plug-in message thread calls too; no public header declares it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace vantreel::vst2
{
namespace
{
    class WaitingMessageThread final : public juce::Thread
    {
    public:
        WaitingMessageThread() : juce::Thread ("Vantreel message thread") {}

        void start()
        {
            started.reset();
            startThread (Priority::high);   // as JUCE's own
            started.wait (10000);
        }

        void stop()
        {
            signalThreadShouldExit();
            juce::MessageManager::callAsync ([] {});   // ends the wait in the poll
            stopThread (-1);
        }

        void run() override
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            started.signal();

            // Returns after dispatching at least one message or event.
            while (! threadShouldExit())
                juce::dispatchNextMessageOnSystemQueue (false);
        }

    private:
        juce::WaitableEvent started;
    };

    struct MessageLoopState
    {
        std::mutex lock;
        std::condition_variable stopped;   // a stop that was under way has ended
        int hostCalls = 0;
        std::vector<juce::AudioProcessor*> processors;   // of the open instances
        WaitingMessageThread* thread = nullptr;
        bool running = false, stopping = false;
    };

    MessageLoopState& messageLoop()
    {
        // Never destroyed: the thread is stopped whenever no instance is open,
        // and a host may unload the module in any order.
        static auto* state = new MessageLoopState();
        return *state;
    }

    bool anEditorExists (const MessageLoopState& state)
    {
        for (auto* processor : state.processors)
            if (processor->getActiveEditor() != nullptr)
                return true;

        return false;
    }
}

void hostCallBegins()
{
    auto& state = messageLoop();
    std::unique_lock<std::mutex> lock (state.lock);
    ++state.hostCalls;

    // A host answering one of the loop's own messages with such a call leaves
    // it running: it cannot wait for itself.
    if (state.thread == nullptr || juce::Thread::getCurrentThread() == state.thread)
        return;

    if (state.running)
    {
        // The lock is let go while the thread ends: it may be in a message the
        // host answers with a call into the plug-in, which needs the lock. The
        // count of host calls keeps the loop from starting again meanwhile.
        auto* thread = state.thread;
        state.running = false;
        state.stopping = true;
        lock.unlock();
        thread->stop();
        lock.lock();
        state.stopping = false;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        state.stopped.notify_all();
    }
    else
    {
        // Another host thread is stopping it: wait for that, as for the lock.
        state.stopped.wait (lock, [&state] { return ! state.stopping; });
    }
}

void hostCallEnds()
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);

    if (--state.hostCalls == 0 && ! state.running && ! state.stopping && ! state.processors.empty()
        && ! anEditorExists (state))
    {
        if (state.thread == nullptr)
        {
            keepJuceMessageThreadStopped();
            state.thread = new WaitingMessageThread();
        }

        // Waits (with the lock) only until the thread runs, before it
        // dispatches anything.
        state.thread->start();
        state.running = true;
    }
}

void instanceOpened (void* effectObject)
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);

    if (auto* processor = wrappedProcessor (effectObject))
        state.processors.push_back (processor);
}

void instanceClosing (void* effectObject)
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);
    const auto* processor = wrappedProcessor (effectObject);
    state.processors.erase (std::remove (state.processors.begin(), state.processors.end(), processor),
                            state.processors.end());
}

} // namespace vantreel::vst2

#else

namespace vantreel::vst2
{
void hostCallBegins() {}
void hostCallEnds() {}
void instanceOpened (void*) {}
void instanceClosing (void*) {}
} // namespace vantreel::vst2

#endif
