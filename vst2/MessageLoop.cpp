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
// editor exists; it runs again when neither holds. What it makes lives while
// instances are open.
#include "MessageLoop.h"

#include "JuceWrapperAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_LINUX || JUCE_BSD

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <utility>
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
        // Built in place and never destroyed: a host may end the process with
        // instances open, whose threads still use it while the statics go.
        // Once the last instance is closed it holds no memory.
        alignas (MessageLoopState) static unsigned char storage[sizeof (MessageLoopState)];
        static auto* state = new (storage) MessageLoopState();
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
            state.thread = new WaitingMessageThread();

        // Waits (with the lock) only until the thread runs, before it
        // dispatches anything.
        state.thread->start();
        state.running = true;
    }
}

void instanceOpened (void* effectObject)
{
    // Not under the lock: stopping JUCE's thread waits for it.
    holdJuceMessageThread();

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

void instanceClosed()
{
    auto& state = messageLoop();
    WaitingMessageThread* unused = nullptr;

    {
        const std::lock_guard<std::mutex> guard (state.lock);

        // (A host closing the last instance from one of the loop's own
        // messages leaves the thread: it cannot delete itself.)
        if (state.processors.empty() && ! state.running && ! state.stopping
            && (state.thread == nullptr || juce::Thread::getCurrentThread() != state.thread))
        {
            unused = std::exchange (state.thread, nullptr);
            std::vector<juce::AudioProcessor*>().swap (state.processors);
        }
    }

    delete unused;   // stopped: by the host call that closes
    releaseJuceMessageThread();
}

namespace
{
    // Set as the module's static objects are destroyed: at the end of the
    // process before the function below runs, at an unload after it.
    bool staticsGone = false;

    struct StaticsGone
    {
        ~StaticsGone()  { staticsGone = true; }
    } staticsGoneMark;

    // The module is being unloaded with instances still open (a host that
    // never closed them): the loop's thread must not run on in code that is
    // about to go. It is stopped as by a host call that never ends, and the
    // instances stay behind. At the end of the process it ends with the
    // process, and JUCE's statics are gone by then: nothing is done.
    __attribute__ ((destructor)) void loopStopsWithTheModule()
    {
        if (! staticsGone)
            hostCallBegins();
    }
}

} // namespace vantreel::vst2

#else

namespace vantreel::vst2
{
void hostCallBegins() {}
void hostCallEnds() {}
void instanceOpened (void*) {}
void instanceClosing (void*) {}
void instanceClosed() {}
} // namespace vantreel::vst2

#endif
