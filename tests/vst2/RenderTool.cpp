// Renders a fixed test signal through a plug-in binary, for comparing builds
// of the same tree (the Windows DLLs under wine against the Linux build):
//
//   vantreel_render <plug-in> <output file>
//       every factory program at 44.1 kHz (oversampled path) and a few at
//       96 kHz (plain path); the output as raw 32-bit floats, per channel;
//       prints "kernels: <set>", the kernel set the plug-in ran, where the
//       plug-in names it (Linux)
//   vantreel_render --compare <file a> <file b> <largest allowed difference>
//       prints the largest difference; exit 0 when within the limit
#include "VstHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vst2host;

namespace
{
constexpr int numPrograms = 21;

// Noise bursts under a slow level sweep: the detector, knee, attack and
// release all come into play, and both channels differ.
std::vector<float> testSignal (int numFrames, unsigned seed, double rate)
{
    std::vector<float> signal ((std::size_t) numFrames);

    for (int i = 0; i < numFrames; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (double) (seed >> 8) / 8388608.0 - 1.0;
        const double t = i / rate;
        const double level = (i / (int) (rate * 0.05)) % 2 == 0 ? 0.9 : 0.05;
        signal[(std::size_t) i] = (float) (level * (0.6 * noise + 0.4 * std::sin (2.0 * 3.141592653589793 * 220.0 * t)));
    }

    return signal;
}

bool render (const char* pluginPath, const char* outputPath)
{
#if defined (_WIN32)
    _putenv_s ("VANTREEL_VST2_PLUGIN", pluginPath);
#else
    setenv ("VANTREEL_VST2_PLUGIN", pluginPath, 1);
#endif

    if (! PluginModule::get().isLoaded())
    {
        std::fprintf (stderr, "%s: %s\n", pluginPath, PluginModule::get().error().c_str());
        return false;
    }

    std::vector<float> output;

    struct Pass { double rate; std::vector<int> programs; };
    const Pass passes[] = { { 44100.0, {} }, { 96000.0, { 0, 1, 8, 18 } } };

    for (const auto& pass : passes)
    {
        auto programs = pass.programs;
        if (programs.empty())
            for (int p = 0; p < numPrograms; ++p)
                programs.push_back (p);

        for (int program : programs)
        {
            HostedPlugin plugin;

            if (! plugin.isValid())
                return false;

            const int channels = plugin.effect()->numOutputs;
            const int numFrames = (int) (pass.rate * 0.4);
            const auto left = testSignal (numFrames, 1u + (unsigned) program, pass.rate);
            const auto right = testSignal (numFrames, 1000u + (unsigned) program, pass.rate);
            std::vector<float> outLeft ((std::size_t) numFrames), outRight ((std::size_t) numFrames);

            plugin.dispatch (effSetProgram, 0, program);
            plugin.resume (pass.rate, 512);

            for (int pos = 0; pos < numFrames; pos += 512)
            {
                const int n = std::min (512, numFrames - pos);
                plugin.process (left.data() + pos, right.data() + pos, outLeft.data() + pos, outRight.data() + pos, n);
            }

            output.insert (output.end(), outLeft.begin(), outLeft.end());
            if (channels > 1)
                output.insert (output.end(), outRight.begin(), outRight.end());
        }
    }

    using KernelSetName = const char* (*)();
    if (auto* kernelSet = reinterpret_cast<KernelSetName> (PluginModule::get().symbol ("vantreelKernelSet")))
        std::printf ("kernels: %s\n", kernelSet());

    std::ofstream out (outputPath, std::ios::binary);
    out.write (reinterpret_cast<const char*> (output.data()), (std::streamsize) (output.size() * sizeof (float)));
    return (bool) out;
}

std::vector<float> readFloats (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (in)), {});
    std::vector<float> values (bytes.size() / sizeof (float));
    std::memcpy (values.data(), bytes.data(), values.size() * sizeof (float));
    return values;
}

int compare (const char* pathA, const char* pathB, double limit)
{
    const auto a = readFloats (pathA), b = readFloats (pathB);

    if (a.empty() || a.size() != b.size())
    {
        std::printf ("renders differ in length: %zu and %zu samples\n", a.size(), b.size());
        return 1;
    }

    double largest = 0.0;
    std::size_t differing = 0;

    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            ++differing;

        largest = std::max (largest, std::fabs ((double) a[i] - (double) b[i]));
    }

    std::printf ("%zu samples, %zu differ, largest difference %.3g (allowed %.3g)\n",
                 a.size(), differing, largest, limit);
    return largest <= limit && (limit > 0.0 || differing == 0) ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 5 && std::strcmp (argv[1], "--compare") == 0)
        return compare (argv[2], argv[3], std::atof (argv[4]));

    if (argc == 3)
        return render (argv[1], argv[2]) ? 0 : 1;

    std::fprintf (stderr, "usage: %s <plug-in> <output> | --compare <a> <b> <limit>\n", argv[0]);
    return 2;
}
