// Linux: who dispatches JUCE's messages, whichever host thread calls.
//
// JUCE has one message thread at a time. Its wrapper makes the host's thread
// that thread for the calls that touch the GUI (the entry, the editor calls,
// effClose), and a thread that is not the message thread takes JUCE's
// message-manager lock by waiting for the message thread to dispatch. A host
// may make those calls from any of its threads, several at once, and its
// threads dispatch nothing between calls: waiting for one of them could be
// waiting for ever. So no thread here waits for a dispatch. A host call that
// drives messages takes the message token, a lock owned by one thread at a
// time (again by the same thread as often as it likes), and while it holds
// it the calling thread is the message thread, so JUCE's lock is its own at
// once. A second host thread waits only for the token, which its holder
// gives back when its call returns.
//
// Between such calls, while no editor is open, a thread of the plug-in's own
// dispatches (the wrapper's own thread would look for messages every
// millisecond: a thousand wake-ups a second, each taking the core from
// whatever runs there, the audio thread included). It waits in the run
// loop's poll until a message or an event arrives. The token's next holder
// stops it first; it runs again when the token is given back and no editor
// is open. While an editor is open the host drives the loop (effEditIdle) on
// its thread, as the wrapper has it. What this makes lives while instances
// are open.
#include "MessageLoop.h"

#include "JuceWrapperAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_LINUX || JUCE_BSD

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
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

        // Returns once the thread runs as the message thread (a new thread
        // of the process's own is certain to run, soon): a process that ends
        // right after the host call must not have it start among the statics
        // being destroyed.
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
            // A stop asked for after this check is seen once the wake-up
            // message it posts is dispatched, so the stopping thread becomes
            // the message thread only after this one has ended.
            if (! threadShouldExit())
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
        std::condition_variable tokenReturned;
        std::thread::id tokenHolder;   // none while the token is free
        int tokenDepth = 0;
        std::vector<juce::AudioProcessor*> processors;   // of the open instances
        WaitingMessageThread* thread = nullptr;
        bool running = false;
        bool unloaded = false;   // the module goes: the token is kept for ever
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

    // The loop's own thread, in a message the host answered with a call into
    // the plug-in: it is the message thread already, and a token holder that
    // is stopping it waits for that message to end, so it takes nothing.
    bool isTheLoopsThread (const MessageLoopState& state)
    {
        return state.thread != nullptr && juce::Thread::getCurrentThread() == state.thread;
    }

    // Takes the token for the calling thread (under the state's lock) and
    // makes it the message thread.
    void takeToken (MessageLoopState& state, std::unique_lock<std::mutex>& lock)
    {
        const auto self = std::this_thread::get_id();

        if (state.tokenHolder == self)
        {
            ++state.tokenDepth;
            return;
        }

        state.tokenReturned.wait (lock, [&state] { return state.tokenHolder == std::thread::id(); });
        state.tokenHolder = self;
        state.tokenDepth = 1;

        if (state.running)
        {
            // The lock is let go while the loop's thread ends: it may be in a
            // message the host answers with a call into the plug-in, which
            // needs the lock. The token keeps the loop from starting again.
            state.running = false;
            auto* thread = state.thread;
            lock.unlock();
            thread->stop();
            lock.lock();
        }

        // JUCE's first instance makes the message manager itself.
        if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
            messageManager->setCurrentThreadAsMessageThread();
    }
}

void hostCallBegins()
{
    auto& state = messageLoop();
    std::unique_lock<std::mutex> lock (state.lock);

    if (! isTheLoopsThread (state))
        takeToken (state, lock);
}

void hostCallEnds()
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);

    if (state.tokenHolder != std::this_thread::get_id() || --state.tokenDepth > 0)
        return;

    if (! state.running && ! state.unloaded && ! state.processors.empty() && ! anEditorExists (state))
    {
        if (state.thread == nullptr)
            state.thread = new WaitingMessageThread();

        state.thread->start();
        state.running = true;
    }

    state.tokenHolder = {};
    state.tokenReturned.notify_all();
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
        if (state.processors.empty() && ! state.running && ! isTheLoopsThread (state))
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
    // never closed them): no thread may run on in code that is about to go.
    // The token is taken for good, which stops the loop's thread, and JUCE's
    // timer thread (made when an editor first opened) is ended; the instances
    // stay behind. At the end of the process these end with the process, and
    // JUCE's statics are gone by then: nothing is done.
    __attribute__ ((destructor)) void loopStopsWithTheModule()
    {
        if (staticsGone)
            return;

        auto& state = messageLoop();
        std::unique_lock<std::mutex> lock (state.lock);
        state.unloaded = true;

        if (state.tokenHolder != std::this_thread::get_id())
            takeToken (state, lock);

        lock.unlock();
        endJuceTimerThread();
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
