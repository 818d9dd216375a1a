// JUCE's VST 2.4 wrapper, built into each plug-in with
// that plug-in's identity (the JucePlugin_* definitions of its target).
//
// The entry points are ours (Vst2Entry.cpp): JUCE's VSTPluginMain is renamed
// on the command line, and its "main" alias is made weak here so that the
// plug-in's own strong "main" wins at link time.
#pragma weak main_plugin

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>

#include <algorithm>
#include <mutex>
#include <vector>

// The processor behind a wrapper, for the entry layer's own routing of host
// calls. JUCE keeps the pointer private; naming a private member in an
// explicit instantiation is allowed, which reaches it without patching JUCE.
template <std::unique_ptr<juce::AudioProcessor> JuceVSTWrapper::* member>
struct VantreelWrapperAccess
{
    friend juce::AudioProcessor* vantreelProcessorOf (JuceVSTWrapper& wrapper)   { return (wrapper.*member).get(); }
};

template struct VantreelWrapperAccess<&JuceVSTWrapper::processor>;
juce::AudioProcessor* vantreelProcessorOf (JuceVSTWrapper&);

// AEffect::object of an effect made by JUCE's entry is its wrapper.
juce::AudioProcessor* vantreelWrappedProcessor (void* effectObject)
{
    return effectObject != nullptr ? vantreelProcessorOf (*static_cast<JuceVSTWrapper*> (effectObject)) : nullptr;
}

//==============================================================================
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
#if JUCE_LINUX || JUCE_BSD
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
        int hostCalls = 0;
        std::vector<juce::AudioProcessor*> processors;   // of the open instances
        WaitingMessageThread* thread = nullptr;
        bool running = false;

        // Set when the thread first starts: while it lives, JUCE counts its
        // own loop as host-driven and keeps its polling thread stopped.
        juce::SharedResourcePointer<juce::HostDrivenEventLoop>* juceLoopStopped = nullptr;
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

void vantreelHostCallBegins()
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);
    ++state.hostCalls;

    // (A host answering one of the loop's own messages with such a call
    // leaves it running: it cannot wait for itself.)
    if (state.running && juce::Thread::getCurrentThread() != state.thread)
    {
        state.thread->stop();
        state.running = false;
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }
}

void vantreelHostCallEnds()
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);

    if (--state.hostCalls == 0 && ! state.running && ! state.processors.empty() && ! anEditorExists (state))
    {
        if (state.thread == nullptr)
        {
            state.juceLoopStopped = new juce::SharedResourcePointer<juce::HostDrivenEventLoop>();
            state.thread = new WaitingMessageThread();
        }

        state.thread->start();
        state.running = true;
    }
}

void vantreelInstanceOpened (void* effectObject)
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);

    if (auto* processor = vantreelWrappedProcessor (effectObject))
        state.processors.push_back (processor);
}

void vantreelInstanceClosing (void* effectObject)
{
    auto& state = messageLoop();
    const std::lock_guard<std::mutex> guard (state.lock);
    const auto* processor = vantreelWrappedProcessor (effectObject);
    state.processors.erase (std::remove (state.processors.begin(), state.processors.end(), processor),
                            state.processors.end());
}
#else
// Elsewhere the host's own message loop serves the plug-in.
void vantreelHostCallBegins() {}
void vantreelHostCallEnds() {}
void vantreelInstanceOpened (void*) {}
void vantreelInstanceClosing (void*) {}
#endif
