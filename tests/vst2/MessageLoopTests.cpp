// The plug-in's message loop while no editor is open: its thread waits for
// messages rather than looking for them, so it leaves the core to the host's
// threads (a loop that looks every millisecond wakes about 500 times in the
// half second measured here).
#include "HostFixture.h"
#include "ThreadWakeUps.h"

#include <chrono>
#include <thread>

using namespace vst2host;

namespace
{
class Vst2MessageLoop : public HostTest
{
protected:
    // Wake-ups of the plug-in's threads over half a second of the host
    // waiting, once what a new instance starts has settled.
    static long wakeUpsWhileIdle()
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        const long before = wakeUpsOfOtherThreads();
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        return wakeUpsOfOtherThreads() - before;
    }
};
}

TEST_F (Vst2MessageLoop, NoThreadWakesWhileInstancesComeAndGo)
{
    if (wakeUpsOfOtherThreads() < 0)
        GTEST_SKIP() << "this system does not count a thread's context switches";

    EXPECT_LT (wakeUpsWhileIdle(), 100) << "one instance";

    // A second instance, then the first one closed, then a third: each time
    // the loop is handed on, and both remaining instances still process.
    auto second = std::make_unique<HostedPlugin>();
    ASSERT_TRUE (second->isValid());
    EXPECT_LT (wakeUpsWhileIdle(), 100) << "two instances";

    plugin.reset();
    plugin = std::make_unique<HostedPlugin>();
    ASSERT_TRUE (plugin->isValid());
    EXPECT_LT (wakeUpsWhileIdle(), 100) << "the first closed, a third opened";

    std::vector<float> in (256, 0.5f), outL (256), outR (256);

    for (auto* p : { plugin.get(), second.get() })
    {
        p->resume (44100.0, 256);
        p->process (in.data(), in.data(), outL.data(), outR.data(), 256);
        EXPECT_NE (outL[255], 0.0f);
    }
}
