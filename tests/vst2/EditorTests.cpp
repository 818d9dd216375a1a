// The editor as a host opens it: in an X window of the host's own, driven
// only through the VST 2.4 dispatcher. Needs an X display (CI runs Xvfb);
// without one the tests skip.
#include "HostFixture.h"
#include "HostWindow.h"
#include "ThreadWakeUps.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace vst2host;

namespace
{
constexpr int editorWidth = 717;
constexpr int editorHeight = 257;

class Vst2Editor : public HostTest
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        window = HostWindow::open (editorWidth, editorHeight, whyNot);

        if (window == nullptr)
            GTEST_SKIP() << "editor tests need an X display: " << whyNot;

        HostTest::SetUp();
    }

    void TearDown() override
    {
        plugin.reset();   // with the editor still open where a test left it so
        window.reset();
    }

    // What a host's GUI loop does between other work: idle the editor and
    // handle its own window's events.
    void runFor (int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);

        while (std::chrono::steady_clock::now() < end)
        {
            plugin->dispatch (effEditIdle);
            window->pumpEvents();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    // Runs the host's loop until what the plug-in should show or do has
    // happened, or a long while has passed: a busy machine can take far
    // longer than usual to repaint, and only a plug-in that never does fails.
    template <typename Condition>
    bool runUntil (Condition&& condition, int limitMilliseconds = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMilliseconds);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return condition();

            runFor (20);
        }

        return true;
    }

    bool openEditor()
    {
        ERect* rect = nullptr;
        plugin->dispatch (effEditGetRect, 0, 0, &rect);

        if (rect == nullptr)
            return false;

        EXPECT_EQ (rect->right - rect->left, editorWidth);
        EXPECT_EQ (rect->bottom - rect->top, editorHeight);
        return plugin->dispatch (effEditOpen, 0, 0, window->handle()) == 1;
    }

    std::unique_ptr<HostWindow> window;
};

// A stereo block of loud noise, as a DAW would stream it.
class AudioThread
{
public:
    explicit AudioThread (HostedPlugin& p)
        : plugin (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    int blocks() const { return numBlocks.load(); }

private:
    void run()
    {
        constexpr int blockSize = 256;
        std::vector<float> in (blockSize), outL (blockSize), outR (blockSize);
        unsigned seed = 1;

        while (running)
        {
            for (auto& s : in)
            {
                seed = seed * 1664525u + 1013904223u;
                s = ((float) (seed >> 8) / 8388608.0f - 1.0f) * 0.9f;
            }

            plugin.process (in.data(), in.data(), outL.data(), outR.data(), blockSize);
            ++numBlocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    HostedPlugin& plugin;
    std::atomic<bool> running { true };
    std::atomic<int> numBlocks { 0 };
    std::thread thread;
};
}

TEST_F (Vst2Editor, OpensInTheHostWindowFollowsTheHostAndCloses)
{
    ASSERT_TRUE (openEditor());
    runFor (1000);
    runUntil ([&] { return window->capture().countColours (0, 0, editorWidth, editorHeight) > 500; });

    const auto children = window->children();
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children[0].width, editorWidth);
    EXPECT_EQ (children[0].height, editorHeight);
    EXPECT_TRUE (children[0].mapped);

    // The artwork is on screen, not a blank window.
    const auto shot = window->capture();
    ASSERT_EQ (shot.width, editorWidth);
    EXPECT_GT (shot.countColours (0, 0, editorWidth, editorHeight), 500);

    if (const char* path = std::getenv ("VANTREEL_EDITOR_SCREENSHOT"); path != nullptr && *path != 0)
    {
        EXPECT_TRUE (shot.savePpm (path)) << path;
    }

    // A host-side change reaches the controls through the refresh timer:
    // Bypass lights its button and dims the knobs.
    plugin->setParameter (14, 1.0f);
    runFor (400);
    runUntil ([&] { return window->capture().countDifferences (shot, 94, 28, 70, 70) > 100; });
    const auto bypassed = window->capture();
    EXPECT_GT (bypassed.countDifferences (shot, 565, 197, 58, 56), 100) << "bypass button";
    EXPECT_GT (bypassed.countDifferences (shot, 94, 28, 70, 70), 100) << "threshold knob";
    EXPECT_EQ (bypassed.countDifferences (shot, 0, 0, 60, 20), 0) << "background corner";

    plugin->dispatch (effEditClose);
    runFor (200);
    EXPECT_TRUE (runUntil ([&] { return window->children().empty(); }));

    // With the editor closed the plug-in's message thread waits for
    // messages again; the wrapper's housekeeping timer wakes it a few times.
    if (const long before = wakeUpsOfOtherThreads(); before >= 0)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (500));
        EXPECT_LT (wakeUpsOfOtherThreads() - before, 100);
    }
}

TEST_F (Vst2Editor, ClicksReachTheHostAsAutomation)
{
    ASSERT_TRUE (openEditor());
    runFor (500);
    const auto before = window->capture();
    plugin->clearRequests();

    // Delta: a toggle that goes out as parameter 13 = 1, with no gesture
    // around it.
    ASSERT_TRUE (window->click (507 + 29, 197 + 28)) << "no plug-in window under the point";
    runFor (300);
    runUntil ([&] { return plugin->getParameter (13) == 1.0f; });
    EXPECT_EQ (plugin->getParameter (13), 1.0f);

    int automated = 0;
    for (const auto& r : plugin->requests())
    {
        EXPECT_NE (r.opcode, (int) audioMasterBeginEdit);
        EXPECT_NE (r.opcode, (int) audioMasterEndEdit);

        if (r.opcode == (int) audioMasterAutomate && r.index == 13 && r.opt == 1.0f)
            ++automated;
    }
    EXPECT_EQ (automated, 1);

    // Info: the info screen takes the place of the curve and the meter.
    ASSERT_TRUE (window->click (465 + 11, 212 + 10));
    runFor (300);
    runUntil ([&] { return window->capture().countDifferences (before, 413, 60, 130, 110) > 1000; });
    const auto info = window->capture();
    EXPECT_GT (info.countDifferences (before, 413, 60, 130, 110), 1000) << "transfer display area";
    EXPECT_EQ (plugin->getParameter (14), 0.0f);

    if (const char* path = std::getenv ("VANTREEL_EDITOR_SCREENSHOT"); path != nullptr && *path != 0)
    {
        EXPECT_TRUE (info.savePpm (std::string (path) + ".info.ppm"));
    }
}

TEST_F (Vst2Editor, ReopensWhileAudioRunsAndClosesWithThePlugin)
{
    plugin->resume (44100.0, 256);
    AudioThread audio (*plugin);

    // Blocks run before the first open and go on while the editor is open.
    // Waited for with no time limit, the host's loop running meanwhile: a new
    // thread can start seconds late (wine on a busy machine), and audio that
    // stops for the editor fails by the test's timeout.
    auto runUntilBlocks = [&] (int count)
    {
        while (audio.blocks() < count)
            runFor (10);
    };

    runUntilBlocks (1);

    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (openEditor()) << "opening " << i;
        runFor (400);
        ASSERT_EQ (window->children().size(), 1u);
        plugin->dispatch (effEditClose);
        runFor (100);
    }

    // Left open: the plug-in goes away with its editor on screen.
    ASSERT_TRUE (openEditor());
    runFor (400);
    runUntilBlocks (audio.blocks() + 10);
}

// A knob's value text is a plain label, which hands the wheel on to its
// knob: one wheel step over the text moves the knob exactly as one over the
// knob does.
TEST_F (Vst2Editor, WheelOverAKnobsValueTextMovesTheKnob)
{
    struct Knob
    {
        const char* name;
        int index;
        int x, y, w, h;   // the slider, its 50 x 18 text box centred at the bottom
    };

    const Knob knobs[] = { { "threshold", 0, 94, 28, 70, 86 }, { "peakCrest", 1, 170, 39, 50, 68 } };

    ASSERT_TRUE (openEditor());
    runFor (300);

    for (const auto& knob : knobs)
    {
        const int centreX = knob.x + knob.w / 2;

        auto stepAt = [&] (int y, bool up)
        {
            const float start = 0.5f;
            plugin->setParameter (knob.index, start);
            runFor (150);   // the refresh puts the knob there

            EXPECT_TRUE (window->wheel (centreX, y, up)) << knob.name;
            runFor (150);
            return plugin->getParameter (knob.index) - start;
        };

        const int knobY = knob.y + (knob.h - 18) / 2, textY = knob.y + knob.h - 9;

        for (bool up : { true, false })
        {
            const float overKnob = stepAt (knobY, up);
            const float overText = stepAt (textY, up);

            EXPECT_NE (overKnob, 0.0f) << knob.name;
            EXPECT_EQ (overText, overKnob) << knob.name << (up ? " up" : " down");
        }
    }
}

// Some hosts send a content scale through a vendor-specific request ('PreS'
// 'AeCs'); the editor has one size and says so.
TEST_F (Vst2Editor, KeepsItsSizeWhenTheHostAsksForAContentScale)
{
    EXPECT_EQ (plugin->dispatch (effVendorSpecific, fourCC ("PreS"), fourCC ("AeCs"), nullptr, 2.0f), 0);

    ASSERT_TRUE (openEditor());   // 717 x 257 from effEditGetRect
    runFor (400);

    const auto children = window->children();
    ASSERT_EQ (children.size(), 1u);
    EXPECT_EQ (children[0].width, editorWidth);
    EXPECT_EQ (children[0].height, editorHeight);

    // Asked again while it is open.
    EXPECT_EQ (plugin->dispatch (effVendorSpecific, fourCC ("PreS"), fourCC ("AeCs"), nullptr, 1.5f), 0);
    runFor (200);
    ERect* rect = nullptr;
    plugin->dispatch (effEditGetRect, 0, 0, &rect);
    ASSERT_NE (rect, nullptr);
    EXPECT_EQ (rect->right - rect->left, editorWidth);
    EXPECT_EQ (rect->bottom - rect->top, editorHeight);
    EXPECT_EQ (window->children().at (0).width, editorWidth);
}
