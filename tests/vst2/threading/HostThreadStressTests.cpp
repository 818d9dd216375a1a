// Hosts that call the plug-in from several threads at once: scanners that
// open and close instances on worker threads, hosts that tear a session down
// with more than one thread, editors opened on one thread and closed from
// another. Every call must return whichever thread makes it: a call that
// waits for a thread that never comes back hangs the host.
//
// A hang cannot be caught by a test that is itself stuck, so each test runs
// under a watchdog that ends the process, naming the test, once its deadline
// has passed (a watchdog that starts late only fails later, never wrongly).
// The editor tests need an X display (CI runs Xvfb).
#include "HostAudio.h"
#include "HostFixture.h"
#include "HostWindow.h"
#include "ThreadWakeUps.h"

#include <dlfcn.h>

#if defined (__SANITIZE_ADDRESS__)
 #define VANTREEL_LEAK_CHECKER 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define VANTREEL_LEAK_CHECKER 1
 #endif
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vst2host;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{
// Ends the process if the test has not finished by its deadline.
class Watchdog
{
public:
    Watchdog (std::string what, std::chrono::seconds limit)
        : name (std::move (what)), deadline (Clock::now() + limit),
          thread ([this, limit]
          {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finished.wait_until (lock, deadline, [this] { return done; }))
              {
                  std::fprintf (stderr, "HANG: %s did not finish within %lld s\n", name.c_str(),
                                (long long) limit.count());
                  std::fflush (stderr);
                  std::_Exit (3);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            done = true;
        }
        finished.notify_all();
        thread.join();
    }

private:
    std::string name;
    Clock::time_point deadline;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

// Lets a group of threads go at the same moment.
class StartingLine
{
public:
    explicit StartingLine (int count) : waiting (count) {}

    void arriveAndWait()
    {
        --waiting;

        while (waiting.load() > 0)
            std::this_thread::yield();
    }

private:
    std::atomic<int> waiting;
};

// Runs each function on a thread of its own and waits for all of them.
void runTogether (const std::vector<std::function<void()>>& work)
{
    std::vector<std::thread> threads;

    for (auto& job : work)
        threads.emplace_back (job);

    for (auto& thread : threads)
        thread.join();
}

// A block of audio through an open instance gives sound.
bool processes (HostedPlugin& plugin)
{
    constexpr int frames = 256;
    const auto in = pumpingNoise (frames);
    Signal out (frames);
    plugin.resume (44100.0, frames);
    plugin.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), frames);
    plugin.suspend();

    for (float sample : out.left)
        if (sample != 0.0f)
            return true;

    return false;
}

// An instance made on the calling thread (VSTPluginMain and effOpen); null
// when the entry gave none.
std::unique_ptr<HostedPlugin> openInstance()
{
    auto plugin = std::make_unique<HostedPlugin>();
    return plugin->isValid() ? std::move (plugin) : nullptr;
}

class Vst2HostThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto& module = PluginModule::get();
        ASSERT_TRUE (module.isLoaded()) << module.path() << ": " << module.error();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        watchdog = std::make_unique<Watchdog> (std::string (test->test_suite_name()) + "." + test->name(), 120s);
    }

    void TearDown() override { watchdog.reset(); }

    std::unique_ptr<Watchdog> watchdog;
};

// The editor of an instance in a host window of its own, driven from the
// thread that made it.
class HostedEditor
{
public:
    explicit HostedEditor (HostedPlugin& p) : plugin (p) {}

    // False (and why) when there is no display or the editor did not open.
    bool open (std::string& whyNot)
    {
        window = HostWindow::open (717, 257, whyNot);

        if (window == nullptr)
            return false;

        ERect* rect = nullptr;
        plugin.dispatch (effEditGetRect, 0, 0, &rect);

        if (rect == nullptr || plugin.dispatch (effEditOpen, 0, 0, window->handle()) != 1)
        {
            whyNot = "the editor did not open";
            return false;
        }

        return true;
    }

    // What a host's GUI loop does between other work.
    void idle()
    {
        plugin.dispatch (effEditIdle);
        window->pumpEvents();
    }

    void idleFor (std::chrono::milliseconds time)
    {
        for (const auto end = Clock::now() + time; Clock::now() < end;)
        {
            idle();
            std::this_thread::sleep_for (5ms);
        }
    }

    bool showsTheEditor() const
    {
        const auto children = window->children();
        return children.size() == 1 && children[0].mapped && children[0].width == 717;
    }

    void close() { plugin.dispatch (effEditClose); }

    std::unique_ptr<HostWindow> window;   // outlives the editor: the host's

private:
    HostedPlugin& plugin;
};

// Under CI (CI=true) a missing display is a failure, elsewhere a skip.
#define SKIP_WITHOUT_DISPLAY(whyNot)                                  \
    do                                                                \
    {                                                                 \
        if (const char* ci = std::getenv ("CI"); ci != nullptr && std::string (ci) == "true") \
            FAIL() << "no editor: " << (whyNot);                     \
        else                                                          \
            GTEST_SKIP() << "editor tests need an X display: " << (whyNot); \
    } while (false)
} // namespace

TEST_F (Vst2HostThreads, TwoThreadsCloseTheirInstancesAtOnce)
{
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        auto first = openInstance(), second = openInstance();
        ASSERT_TRUE (first != nullptr && second != nullptr);
        StartingLine line (2);

        runTogether ({ [&] { line.arriveAndWait(); first.reset(); },
                       [&] { line.arriveAndWait(); second.reset(); } });
    }
}

TEST_F (Vst2HostThreads, EntryCalledFromTwoThreadsAtOnce)
{
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        std::unique_ptr<HostedPlugin> made[2];
        StartingLine line (2);

        runTogether ({ [&] { line.arriveAndWait(); made[0] = openInstance(); },
                       [&] { line.arriveAndWait(); made[1] = openInstance(); } });

        ASSERT_TRUE (made[0] != nullptr && made[1] != nullptr) << "cycle " << cycle;
        EXPECT_TRUE (processes (*made[0]) && processes (*made[1])) << "cycle " << cycle;
    }
}

TEST_F (Vst2HostThreads, SixteenThreadsEachOpenProcessAndClose)
{
    constexpr int numThreads = 16;
    const auto until = Clock::now() + 2s;
    std::atomic<int> lifetimes { 0 }, silent { 0 }, failedToOpen { 0 };
    std::vector<std::function<void()>> work;

    for (int t = 0; t < numThreads; ++t)
        work.emplace_back ([&]
        {
            for (int done = 0; done < 3 || Clock::now() < until; ++done)
            {
                auto plugin = openInstance();

                if (plugin == nullptr)
                {
                    ++failedToOpen;
                    return;
                }

                if (! processes (*plugin))
                    ++silent;

                plugin.reset();
                ++lifetimes;
            }
        });

    runTogether (work);
    EXPECT_EQ (failedToOpen.load(), 0);
    EXPECT_EQ (silent.load(), 0);
    EXPECT_GE (lifetimes.load(), 3 * numThreads);
    std::printf ("%d lifetimes\n", lifetimes.load());
}

TEST_F (Vst2HostThreads, EditorOpenedOnOneThreadInstanceClosedFromAnother)
{
    // The thread that opened the editor stays, busy with other work (it
    // dispatches nothing) until the instance is closed from another thread:
    // with its editor still open, and with its editor closed first by the
    // thread that opened it.
    for (const bool editorClosedFirst : { false, true })
    {
        for (int cycle = 0; cycle < 3; ++cycle)
        {
            std::unique_ptr<HostedPlugin> plugin;
            std::unique_ptr<HostedEditor> editor;
            std::string whyNot;
            std::atomic<int> stage { 0 };   // 1: opened (or failed), 2: closed from the other thread
            bool opened = false;

            std::thread guiThread ([&]
            {
                plugin = openInstance();

                if (plugin != nullptr)
                {
                    editor = std::make_unique<HostedEditor> (*plugin);
                    opened = editor->open (whyNot);

                    if (opened)
                    {
                        editor->idleFor (150ms);
                        opened = editor->showsTheEditor();
                        whyNot = "the editor is not in the host's window";

                        if (editorClosedFirst)
                            editor->close();
                    }
                }

                stage = 1;

                while (stage.load() != 2)
                    std::this_thread::sleep_for (1ms);
            });

            while (stage.load() != 1)
                std::this_thread::sleep_for (1ms);

            if (plugin != nullptr && opened)
                std::thread ([&] { plugin.reset(); }).join();

            stage = 2;
            guiThread.join();
            ASSERT_TRUE (plugin == nullptr) << "no instance, or " << whyNot;

            if (editor != nullptr && editor->window == nullptr)
                SKIP_WITHOUT_DISPLAY (whyNot);

            editor.reset();
        }
    }
}

TEST_F (Vst2HostThreads, InstanceClosedWhileAnotherThreadAsksForItsEditorSize)
{
    auto asked = openInstance();
    ASSERT_TRUE (asked != nullptr);
    std::atomic<bool> closing { true };
    std::atomic<int> answers { 0 }, cycles { 0 };

    runTogether ({
        [&]
        {
            for (int i = 0; i < 40; ++i)
            {
                auto plugin = openInstance();
                ASSERT_TRUE (plugin != nullptr);
                plugin.reset();
                ++cycles;
            }

            closing = false;
        },
        [&]
        {
            while (closing)
            {
                ERect* rect = nullptr;
                asked->dispatch (effEditGetRect, 0, 0, &rect);

                if (rect != nullptr && rect->right - rect->left == 717)
                    ++answers;
            }
        } });

    EXPECT_EQ (cycles.load(), 40);
    EXPECT_GT (answers.load(), 0);
}

TEST_F (Vst2HostThreads, InstancesComeAndGoOnAThreadWhileAnEditorIsOpenOnAnother)
{
    auto withEditor = openInstance();
    ASSERT_TRUE (withEditor != nullptr);
    HostedEditor editor (*withEditor);
    std::string whyNot;

    if (! editor.open (whyNot))
    {
        if (editor.window == nullptr)
            SKIP_WITHOUT_DISPLAY (whyNot);

        FAIL() << whyNot;
    }

    // Instances come and go on a second thread while the editor's thread is
    // busy elsewhere (dispatching nothing), then while it idles the editor;
    // the instance with the editor processes on an audio thread throughout.
    withEditor->resume (44100.0, 256);
    std::atomic<bool> playing { true };
    std::atomic<long> blocks { 0 };
    std::thread audio ([&]
    {
        const auto in = pumpingNoise (256);
        Signal out (256);

        while (playing)
        {
            withEditor->process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 256);
            ++blocks;
            std::this_thread::sleep_for (1ms);
        }
    });

    for (const bool editorIdles : { false, true })
    {
        std::atomic<bool> comingAndGoing { true };
        std::atomic<int> lifetimes { 0 }, silent { 0 };

        runTogether ({
            [&]
            {
                for (int i = 0; i < 20; ++i)
                {
                    auto plugin = openInstance();
                    ASSERT_TRUE (plugin != nullptr);

                    if (! processes (*plugin))
                        ++silent;

                    plugin.reset();
                    ++lifetimes;
                }

                comingAndGoing = false;
            },
            [&]
            {
                while (comingAndGoing)
                {
                    if (editorIdles)
                        editor.idle();

                    std::this_thread::sleep_for (5ms);
                }
            } });

        EXPECT_EQ (lifetimes.load(), 20) << (editorIdles ? "idled" : "not idled");
        EXPECT_EQ (silent.load(), 0) << (editorIdles ? "idled" : "not idled");
    }

    playing = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);

    // The editor is still there and still driven by its host's thread.
    editor.idleFor (100ms);
    EXPECT_TRUE (editor.showsTheEditor());
    editor.close();
    withEditor.reset();
}

//==============================================================================
namespace
{
VstIntPtr plainHost (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

[[noreturn]] void childFails (const std::string& why)
{
    std::fprintf (stderr, "%s\n", why.c_str());
    std::_Exit (1);
}

// In a child process: loads its own copy of the binary, opens an instance
// (with its editor opened and closed in a window when withEditor), unloads
// the binary with the instance still open, goes on for a while and ends as a
// host does (what the binary left registered for the process's end runs).
[[noreturn]] void unloadWithAnInstanceOpen (bool withEditor)
{
    std::string whyNot;
    std::unique_ptr<HostWindow> window;

    if (withEditor && (window = HostWindow::open (717, 257, whyNot)) == nullptr)
        childFails ("no window: " + whyNot);

    const int threadsBefore = numThreadsOfThisProcess();
    const char* fromEnv = std::getenv ("VANTREEL_VST2_PLUGIN");   // as PluginModule reads it
    void* module = dlopen (fromEnv != nullptr && *fromEnv != 0 ? fromEnv : VANTREEL_VST2_PLUGIN_PATH,
                           RTLD_NOW | RTLD_LOCAL);

    if (module == nullptr)
        childFails (dlerror());

    auto entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (module, "VSTPluginMain"));
    AEffect* effect = entry != nullptr ? entry (plainHost) : nullptr;

    if (effect == nullptr)
        childFails ("no instance");

    effect->dispatcher (effect, effOpen, 0, 0, nullptr, 0.0f);

    if (withEditor)
    {
        ERect* rect = nullptr;
        effect->dispatcher (effect, effEditGetRect, 0, 0, &rect, 0.0f);

        if (effect->dispatcher (effect, effEditOpen, 0, 0, window->handle(), 0.0f) != 1)
            childFails ("the editor did not open");

        for (int i = 0; i < 30; ++i)
        {
            effect->dispatcher (effect, effEditIdle, 0, 0, nullptr, 0.0f);
            window->pumpEvents();
            std::this_thread::sleep_for (10ms);
        }

        effect->dispatcher (effect, effEditClose, 0, 0, nullptr, 0.0f);
    }

    dlclose (module);

    if (numThreadsOfThisProcess() != threadsBefore)
        childFails ("a thread of the plug-in outlived its unloading");

    // Long enough for any timer left behind to fire into code that is gone.
    std::this_thread::sleep_for (600ms);

#ifdef VANTREEL_LEAK_CHECKER
    std::_Exit (0);   // the leak checker would count what the unloaded binary left
#else
    std::exit (0);
#endif
}
} // namespace

// Not in the fixture: the test process must not hold the binary loaded.
TEST (Vst2HostThreadsUnload, UnloadedWithAnInstanceLeftOpen)
{
    const Watchdog watchdog ("UnloadedWithAnInstanceLeftOpen", 120s);
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (unloadWithAnInstanceOpen (false), ::testing::ExitedWithCode (0), "");

    std::string whyNot;

    if (HostWindow::open (10, 10, whyNot) == nullptr)
        SKIP_WITHOUT_DISPLAY (whyNot);

    EXPECT_EXIT (unloadWithAnInstanceOpen (true), ::testing::ExitedWithCode (0), "")
        << "after its editor was opened and closed";
}
