// The plug-in's message loop (vst2/MessageLoop.cpp) on its own, with JUCE but
// without the wrapper: a host thread that begins a host call stops the loop's
// thread and waits for it, and that thread may be in the middle of a message
// the host answers with a call into the plug-in. Neither may wait for the
// other, and no host call may run beside the loop's thread.
#include "MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

// What MessageLoop.cpp takes from the wrapper (JuceVst2Wrapper.cpp): here an
// "effect object" is the processor itself, and JUCE's own message thread,
// which the wrapper would make, does not exist.
namespace vantreel::vst2
{
juce::AudioProcessor* wrappedProcessor (void* effectObject) noexcept
{
    return static_cast<juce::AudioProcessor*> (effectObject);
}

void holdJuceMessageThread() {}
void releaseJuceMessageThread() {}
} // namespace vantreel::vst2

using namespace vantreel::vst2;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{
// Long enough that only a deadlock reaches it, however late a new thread
// starts on a busy machine; well within the test's own time limit.
constexpr auto hangLimit = 120s;

bool isSet (std::future<void>& done, Clock::time_point deadline)
{
    return done.wait_until (deadline) == std::future_status::ready;
}

// One open instance without an editor, so the loop's thread runs.
class Vst2MessageLoopReentry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (aTestDeadlocked)
            GTEST_SKIP() << "an earlier test left the loop deadlocked";

        juce = new juce::ScopedJuceInitialiser_GUI();
        processor = new juce::AudioProcessorGraph();   // any processor without an editor
        const HostDrivenCall entry;                    // as VSTPluginMain: the loop starts when it returns
        instanceOpened (processor);
    }

    void TearDown() override
    {
        // After a deadlock the stuck threads still use all of it: leaked.
        if (juce == nullptr || deadlocked)
        {
            aTestDeadlocked = aTestDeadlocked || deadlocked;
            return;
        }

        {
            const HostDrivenCall close;   // as effClose
            instanceClosing (processor);
            delete processor;
            instanceClosed();
        }
        delete juce;
    }

    // Posts a message to the loop's thread that waits until a host thread
    // asks that thread to stop, then calls then (the host answering the
    // message with a call into the plug-in) and returns. Waits until the
    // message runs.
    void postMessageThatWaitsForTheStop (std::function<void()> then)
    {
        std::promise<void> inMessage;
        auto running = inMessage.get_future();

        juce::MessageManager::callAsync ([this, &inMessage, then]
        {
            inMessage.set_value();

            for (const auto end = Clock::now() + hangLimit;
                 Clock::now() < end && ! juce::Thread::currentThreadShouldExit();)
                std::this_thread::sleep_for (5ms);

            stopAsked = juce::Thread::currentThreadShouldExit();
            then();
        });

        ASSERT_TRUE (isSet (running, Clock::now() + hangLimit)) << "the loop's thread never dispatched the message";
    }

    // A host call (as the entry makes around an editor request) on a thread of
    // its own; done is set when it has returned.
    static std::thread hostCall (std::promise<void>& done, std::function<void()> inside = [] {})
    {
        return std::thread ([&done, inside]
        {
            {
                const HostDrivenCall call;
                inside();
            }
            done.set_value();
        });
    }

    juce::ScopedJuceInitialiser_GUI* juce = nullptr;
    juce::AudioProcessorGraph* processor = nullptr;
    std::atomic<bool> stopAsked { false };
    bool deadlocked = false;
    static inline bool aTestDeadlocked = false;
};
} // namespace

TEST_F (Vst2MessageLoopReentry, HostCallFromALoopMessageWhileAHostThreadBeginsOne)
{
    std::promise<void> answered, hostCallDone;
    postMessageThatWaitsForTheStop ([&answered]
    {
        {
            const HostDrivenCall answer;
        }
        answered.set_value();
    });

    auto host = hostCall (hostCallDone);   // stops the loop's thread

    auto answeredFuture = answered.get_future();
    auto hostCallFuture = hostCallDone.get_future();
    const auto deadline = Clock::now() + hangLimit;
    const bool answeredInTime = isSet (answeredFuture, deadline);
    const bool hostCallInTime = isSet (hostCallFuture, deadline);

    if (! answeredInTime || ! hostCallInTime)
    {
        deadlocked = true;
        host.detach();
        FAIL() << "deadlock: the loop's host call " << (answeredInTime ? "returned" : "never returned")
               << ", the host thread's " << (hostCallInTime ? "returned" : "never returned");
    }

    host.join();
    EXPECT_TRUE (stopAsked.load()) << "the message ended before the host thread asked the loop to stop";
}

TEST_F (Vst2MessageLoopReentry, ASecondHostThreadWaitsForTheLoopToEnd)
{
    // While one host thread stops the loop, a second one's host call runs only
    // once the loop's thread has left its message.
    std::atomic<bool> messageOver { false }, secondRanBesideTheLoop { false };
    std::promise<void> secondMayBegin, firstDone, secondDone;

    postMessageThatWaitsForTheStop ([&]
    {
        secondMayBegin.set_value();
        std::this_thread::sleep_for (100ms);   // the second host thread is waiting meanwhile
        messageOver = true;
    });

    auto first = hostCall (firstDone);
    secondMayBegin.get_future().wait();
    auto second = hostCall (secondDone, [&] { secondRanBesideTheLoop = ! messageOver.load(); });

    auto firstFuture = firstDone.get_future();
    auto secondFuture = secondDone.get_future();
    const auto deadline = Clock::now() + hangLimit;

    if (! isSet (firstFuture, deadline) || ! isSet (secondFuture, deadline))
    {
        deadlocked = true;
        first.detach();
        second.detach();
        FAIL() << "deadlock: a host call never returned";
    }

    first.join();
    second.join();
    EXPECT_TRUE (stopAsked.load());
    EXPECT_FALSE (secondRanBesideTheLoop.load()) << "a host call ran while the loop's thread was in a message";
}

TEST_F (Vst2MessageLoopReentry, HostCallsFromManyThreadsEachRunAsTheMessageThreadOneAtATime)
{
    // Inside a host call the calling thread is the message thread, so JUCE's
    // lock is its own at once, and no two host threads are inside at once.
    // (A hang here ends with the test's time limit.)
    std::atomic<int> inside { 0 }, overlaps { 0 }, notTheMessageThread { 0 }, lockNotTaken { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&]
        {
            for (int i = 0; i < 200; ++i)
            {
                const HostDrivenCall call;

                if (++inside != 1)
                    ++overlaps;

                if (! juce::MessageManager::existsAndIsCurrentThread())
                    ++notTheMessageThread;

                const juce::MessageManagerLock lock;

                if (! lock.lockWasGained())
                    ++lockNotTaken;

                --inside;
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (overlaps.load(), 0);
    EXPECT_EQ (notTheMessageThread.load(), 0);
    EXPECT_EQ (lockNotTaken.load(), 0);
}
