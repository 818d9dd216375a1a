#include "KernelChoice.h"

#include "DynamicsEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace vantreel
{

const char* kernelsName (DotKernels kernels) noexcept
{
    switch (kernels)
    {
        case DotKernels::portable: return "portable";
        case DotKernels::sse2:     return "sse2";
        case DotKernels::avx:      return "avx";
        case DotKernels::avx512:   return "avx512";
    }

    return "portable";
}

bool kernelsFromName (const char* name, DotKernels& kernels) noexcept
{
    if (name == nullptr)
        return false;

    for (auto k : allDotKernels)
    {
        if (std::strcmp (name, kernelsName (k)) == 0)
        {
            kernels = k;
            return true;
        }
    }

    return false;
}

DotKernels fastestKernels (const KernelTimes& times, bool (*available) (DotKernels)) noexcept
{
    auto fastest = DotKernels::portable;
    double fastestSeconds = 0.0;

    for (auto k : allDotKernels)
    {
        const double seconds = times[(size_t) k];

        if (seconds > 0.0 && available (k) && (fastestSeconds == 0.0 || seconds < fastestSeconds))
        {
            fastest = k;
            fastestSeconds = seconds;
        }
    }

    return fastest;
}

namespace
{
    constexpr int framesPerRun = 64;
    constexpr int timedRunsPerVisit = 5;

    // A set this much slower than the fastest after the first visits cannot
    // win on noise: it is not timed again.
    constexpr double outOfTheRace = 1.25;

    // One engine as the plug-ins run it, its input, and one timed block.
    class BlockTimer
    {
    public:
        explicit BlockTimer (int channels) : numChannels (channels)
        {
            engine->setSampleRate (44100.0);
            engine->setPreciseMode (true);
            engine->setThreshold (-24.0);
            engine->setSoftKnee (6.0);
            engine->setRatioFactor (0.25);
            engine->reset();

            for (int i = 0; i < framesPerRun; ++i)
            {
                const double t = i / 44100.0;
                input[0][i] = (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 220.0 * t)
                                       + 0.2 * std::sin (2.0 * 3.141592653589793 * 3100.0 * t));
                input[1][i] = -0.7f * input[0][i];
            }
        }

        double secondsForOneRun() noexcept
        {
            std::memcpy (buffers, input, sizeof (buffers));
            double gain, peakDb, rmsDb;

            const auto start = std::chrono::steady_clock::now();

            if (numChannels == 2)
                engine->processBlockOversampled (buffers[0], buffers[1], framesPerRun, &gain, &peakDb, &rmsDb);
            else
                engine->processBlockOversampled (buffers[0], framesPerRun, &gain, &peakDb, &rmsDb);

            return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        }

    private:
        const int numChannels;
        std::unique_ptr<DynamicsEngine> engine = std::make_unique<DynamicsEngine>();
        float input[2][framesPerRun] {};
        float buffers[2][framesPerRun] {};
    };
}

// The runs are ordered against two ways a processor's clock can tilt a
// comparison. Some processors lower their clock for wide arithmetic and keep
// it low for a while (up to milliseconds) after the last wide instruction, so
// a set timed just after a wider one reads slower than it runs on its own.
// Others raise their clock over the first milliseconds of work, so sets timed
// early read slower than sets timed late. Each set's runs are taken together,
// narrowest set first, then again widest first: every set is timed once with
// no wider set before it, the average moment of every set is the same, and
// the fastest run of each set counts. The second visit also takes every set
// at another moment, so that a burst of other load during one visit does not
// decide.
KernelTimes timeKernelSets (int numChannels)
{
    const auto previous = activeDotKernels();
    BlockTimer timer (numChannels);
    KernelTimes best {};

    bool inRace[numDotKernelSets] {};
    for (auto k : allDotKernels)
        inRace[(size_t) k] = isAvailable (k);

    const auto visit = [&] (DotKernels k)
    {
        if (! inRace[(size_t) k])
            return;

        useDotKernels (k);
        timer.secondsForOneRun();   // caches, predictors and, for wide sets, the unit's power-up

        for (int run = 0; run < timedRunsPerVisit; ++run)
        {
            const double seconds = std::max (timer.secondsForOneRun(), 1e-9);   // 0 means "not timed"
            auto& b = best[(size_t) k];
            b = b > 0.0 ? std::min (b, seconds) : seconds;
        }
    };

    for (auto k : allDotKernels)
        visit (k);

    const double fastest = best[(size_t) fastestKernels (best)];
    for (auto k : allDotKernels)
        if (best[(size_t) k] > fastest * outOfTheRace)
            inRace[(size_t) k] = false;

    for (int i = numDotKernelSets; --i >= 0;)
        visit (allDotKernels[i]);

    useDotKernels (previous);
    return best;
}

namespace
{
    // The measured times with the test's stand-ins (see chooseDotKernels);
    // an entry that names no set or no positive time is passed over.
    KernelTimes withTestTimes (KernelTimes times, const char* testTimes)
    {
        if (testTimes == nullptr)
            return times;

        std::string list (testTimes);
        std::replace (list.begin(), list.end(), ',', ' ');
        std::istringstream entries (list);

        for (std::string entry; entries >> entry;)
        {
            const auto equals = entry.find ('=');
            DotKernels k;

            if (equals == std::string::npos || ! kernelsFromName (entry.substr (0, equals).c_str(), k))
                continue;

            const double seconds = std::strtod (entry.c_str() + equals + 1, nullptr);

            if (seconds > 0.0 && times[(size_t) k] > 0.0)
                times[(size_t) k] = seconds;
        }

        return times;
    }
}

DotKernels chooseDotKernels (const char* pinnedName, int numChannels, const char* testTimes)
{
    DotKernels chosen;
    const bool pinned = kernelsFromName (pinnedName, chosen) && isAvailable (chosen);

    // Nothing to time where the portable set is all this build has (every
    // other set needs SSE2).
    if (! pinned)
        chosen = isAvailable (DotKernels::sse2) ? fastestKernels (withTestTimes (timeKernelSets (numChannels), testTimes))
                                                : DotKernels::portable;

    useDotKernels (chosen);
    return chosen;
}

} // namespace vantreel
