// The block forms of the engine's frame operations.
//
// Why they are not a loop over processSample: each frame holds a serial chain
// of computeGain steps (every sub-sample's gain waits for the previous one's
// log and exp), and nothing can shorten it. Everything else in a frame is
// independent of that chain: the next frame's up-sampling, key filter and key
// interpolation need only the input, and the previous frame's decimation,
// alignment, down-sampling and mix need only gains that are already known. A
// processor runs that work in the gaps of the chain only if it finds it close
// by in the instruction stream, so each frame's chain steps are written with
// those parts of the neighbouring frames placed between them: the next
// frame's key path and the previous frame's output path, in pieces, after
// each third of a step (the logarithm, the smoothing, the exponential).
// Coarser placement (whole steps, or per frame as processSample does) leaves
// the processor's scheduler full of waiting chain instructions with the
// independent work out of its reach.
//
// Every object still sees its own operations in the order of the frame
// operations (the key path objects in frame order, the detector's chain in
// sub-sample order, the output path objects in frame order), and no object is
// used by two of the three groups, so the results are those of processSample
// and processSampleOversampled, bit for bit.
#include "DynamicsEngine.h"
#include "ForceInline.h"
#include "WideDotKernels.h"

#include <type_traits>
#include <utility>

namespace vantreel
{

namespace
{
    template <int step, int numSteps, int numParts, class Part, int... part>
    VANTREEL_FORCE_INLINE void partsAfterStep (const Part& runPart, std::integer_sequence<int, part...>)
    {
        ([&] () VANTREEL_FORCE_INLINE_LAMBDA {
            if constexpr (part * numSteps / numParts == step)
                runPart (std::integral_constant<int, part> {});
        }(), ...);
    }

    template <int numSteps, int numParts, class Step, class Part, int... step>
    VANTREEL_FORCE_INLINE void interleave (const Step& runStep, const Part& runPart, std::integer_sequence<int, step...>)
    {
        ((runStep (std::integral_constant<int, step> {}),
          partsAfterStep<step, numSteps, numParts> (runPart, std::make_integer_sequence<int, numParts> {})), ...);
    }

    // fn (0), fn (1), ... fn (count - 1), each index a compile-time constant.
    template <int count, class Fn, int... index>
    VANTREEL_FORCE_INLINE void runEach (const Fn& fn, std::integer_sequence<int, index...>)
    {
        (fn (std::integral_constant<int, index> {}), ...);
    }

    template <int count, class Fn>
    VANTREEL_FORCE_INLINE void runEach (const Fn& fn)
    {
        runEach<count> (fn, std::make_integer_sequence<int, count> {});
    }

    // Runs the chain's pieces (numSteps of them) in order, with independent
    // part p placed after piece p * numSteps / numParts: the parts spread
    // evenly over the chain.
    template <int numSteps, int numParts, class Step, class Part>
    VANTREEL_FORCE_INLINE void interleave (const Step& runStep, const Part& runPart)
    {
        interleave<numSteps, numParts> (runStep, runPart, std::make_integer_sequence<int, numSteps> {});
    }
}

// Three frames in flight: the next frame's key path, this frame's chain
// and the previous frame's output path, each in its own slot. (Outside the
// anonymous namespace: the engine's member functions hold one.)
template <class Frame>
struct FrameSlots
{
    Frame slots[3];
    Frame* previous = &slots[0];
    Frame* current = &slots[1];
    Frame* next = &slots[2];

    void advance() noexcept
    {
        Frame* const done = previous;
        previous = current;
        current = next;
        next = done;
    }
};

template <bool oversampled, int factor, class Kernels>
VANTREEL_FORCE_INLINE void DynamicsEngine::runStereoBlock (float* left, float* right, int numFrames, double* gainOut) noexcept
{
    constexpr int keySamplesPerFrame = oversampled ? 2 : 1;
    constexpr int numSteps = keySamplesPerFrame * factor;

    struct KeySample
    {
        double left, right;   // the audio at the key rate, the delta once formed
        double keyA, keyB;
        double subKeysA[factor], subKeysB[factor], subGains[factor];
    };

    struct Frame
    {
        int index;
        double noise, dryLeft, dryRight;
        KeySample key[keySamplesPerFrame];
    };

    // numFrames > 0 (the public operations return early otherwise).
    FrameSlots<Frame> frames;
    DetectorCore::GainChain chain = detector.getGainChain();
    double gain = *gainOut;

    // Key path: the input, the noise, the audio at the key rate, the key pair
    // and its sub-sample keys.
    const auto readFrame = [&] (Frame& f, int n) VANTREEL_FORCE_INLINE_LAMBDA
    {
        f.index = n;
        f.noise = nextNoise();
        f.dryLeft = left[n];
        f.dryRight = right[n];

        if constexpr (! oversampled)
        {
            f.key[0].left = f.dryLeft;
            f.key[0].right = f.dryRight;
        }
    };

    const auto upsampleLeft = [&] (Frame& f) VANTREEL_FORCE_INLINE_LAMBDA { upsamplers[0].template upsample<Kernels> (f.dryLeft, &f.key[0].left, &f.key[1].left); };
    const auto upsampleRight = [&] (Frame& f) VANTREEL_FORCE_INLINE_LAMBDA { upsamplers[1].template upsample<Kernels> (f.dryRight, &f.key[0].right, &f.key[1].right); };

    const auto filterKey = [&] (Frame& f, KeySample& k) VANTREEL_FORCE_INLINE_LAMBDA { keysOf (k.left, k.right, f.noise, k.keyA, k.keyB); };
    const auto interpolateKeys = [&] (KeySample& k) VANTREEL_FORCE_INLINE_LAMBDA { detector.interpolateKeys<factor> (k.keyA, k.keyB, k.subKeysA, k.subKeysB); };

    // Output path: the gain of each key sample, the aligned delta, the
    // delta back at the host rate, the dry signal and the mix.
    const auto decimateAndFormDelta = [&] (KeySample& k) VANTREEL_FORCE_INLINE_LAMBDA
    {
        detector.template decimateGains<factor, Kernels> (k.subGains, &gain);
        alignAndFormDelta (gain, k.left, k.right);
    };

    const auto downsampleLeft = [&] (Frame& f) VANTREEL_FORCE_INLINE_LAMBDA
    {
        double deltaLeft;
        downsamplers[0].template downsample<Kernels> (f.key[0].left, f.key[1].left, &deltaLeft);
        f.key[0].left = deltaLeft;
    };

    const auto downsampleRight = [&] (Frame& f) VANTREEL_FORCE_INLINE_LAMBDA
    {
        double deltaRight;
        downsamplers[1].template downsample<Kernels> (f.key[0].right, f.key[1].right, &deltaRight);
        f.key[0].right = deltaRight;
    };

    const auto delayDryAndMix = [&] (Frame& f) VANTREEL_FORCE_INLINE_LAMBDA
    {
        if constexpr (oversampled)
            dryDelay.process (f.dryLeft, f.dryRight);
        else
            alignDelay.process (f.dryLeft, f.dryRight);   // the ring's second exchange of the frame

        left[f.index] = (float) mix (f.dryLeft, f.key[0].left);
        right[f.index] = (float) mix (f.dryRight, f.key[0].right);
    };

    // The parts in the order one frame needs them. Oversampled, the four
    // halfband filters are the heaviest work and each gets a part of its own;
    // at the plain rates there is only the key filter and interpolation ahead
    // of the chain and the decimation and mix behind it.
    constexpr int numKeyParts = oversampled ? 6 : 2;
    constexpr int numOutputParts = oversampled ? 4 : 2;

    const auto runKeyPart = [&] (Frame& f, int n, auto part) VANTREEL_FORCE_INLINE_LAMBDA
    {
        if constexpr (oversampled)
        {
            if constexpr (part == 0)      { readFrame (f, n); upsampleLeft (f); }
            else if constexpr (part == 1) upsampleRight (f);
            else if constexpr (part == 2) filterKey (f, f.key[0]);
            else if constexpr (part == 3) interpolateKeys (f.key[0]);
            else if constexpr (part == 4) filterKey (f, f.key[1]);
            else                          interpolateKeys (f.key[1]);
        }
        else
        {
            if constexpr (part == 0) { readFrame (f, n); filterKey (f, f.key[0]); }
            else                     interpolateKeys (f.key[0]);
        }
    };

    const auto runOutputPart = [&] (Frame& f, auto part) VANTREEL_FORCE_INLINE_LAMBDA
    {
        if constexpr (oversampled)
        {
            if constexpr (part == 0)      decimateAndFormDelta (f.key[0]);
            else if constexpr (part == 1) decimateAndFormDelta (f.key[1]);
            else if constexpr (part == 2) downsampleLeft (f);
            else                          { downsampleRight (f); delayDryAndMix (f); }
        }
        else
        {
            if constexpr (part == 0) decimateAndFormDelta (f.key[0]);
            else                     delayDryAndMix (f);
        }
    };

    // The first frame's key path ahead of the loop, the last frame's output
    // path after it; in between every frame's chain overlaps both neighbours.
    runEach<numKeyParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { runKeyPart (*frames.current, 0, part); });

    for (int n = 0; n < numFrames; ++n)
    {
        Frame& current = *frames.current;
        Frame& next = *frames.next;
        Frame& previous = *frames.previous;
        const bool hasNext = n + 1 < numFrames;
        const bool hasPrevious = n > 0;

        double levelDb = 0.0, gainDb = 0.0;

        const auto runThirdOfStep = [&] (auto third) VANTREEL_FORCE_INLINE_LAMBDA
        {
            KeySample& k = current.key[third / 3 / factor];
            constexpr int sub = third / 3 % factor;

            if constexpr (third % 3 == 0)
                levelDb = detector.heardLevelDbIn (chain, DetectorCore::levelOf (k.subKeysA[sub], k.subKeysB[sub]));
            else if constexpr (third % 3 == 1)
                gainDb = detector.smoothedGainDbIn (chain, levelDb, current.noise);
            else
                DetectorCore::linearGainIn (chain, &k.subGains[sub], gainDb);
        };

        const auto runPart = [&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA
        {
            if constexpr (part < numKeyParts)
            {
                if (hasNext)
                    runKeyPart (next, n + 1, part);
            }
            else if (hasPrevious)
            {
                runOutputPart (previous, std::integral_constant<int, part - numKeyParts> {});
            }
        };

        interleave<3 * numSteps, numKeyParts + numOutputParts> (runThirdOfStep, runPart);
        frames.advance();
    }

    runEach<numOutputParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { runOutputPart (*frames.previous, part); });

    detector.setGainChain (chain);
    *gainOut = gain;
}

template <bool oversampled, int factor, class Kernels>
VANTREEL_FORCE_INLINE void DynamicsEngine::runMonoBlock (float* samples, int numFrames, double* gainOut) noexcept
{
    constexpr int keySamplesPerFrame = oversampled ? 2 : 1;
    constexpr int numSteps = keySamplesPerFrame * factor;

    struct KeySample
    {
        double audio;   // the sample at the key rate, the delta once formed
        double key;
        double subKeys[factor], subGains[factor];
    };

    struct Frame
    {
        int index;
        double noise, dry;
        KeySample key[keySamplesPerFrame];
    };

    // numFrames > 0 (the public operations return early otherwise).
    FrameSlots<Frame> frames;
    DetectorCore::GainChain chain = detector.getGainChain();
    double gain = *gainOut;

    const auto readFrame = [&] (Frame& f, int n) VANTREEL_FORCE_INLINE_LAMBDA
    {
        f.index = n;
        f.noise = nextNoise();
        f.dry = samples[n];

        if constexpr (! oversampled)
            f.key[0].audio = f.dry;
    };

    const auto upsample = [&] (Frame& f) VANTREEL_FORCE_INLINE_LAMBDA { upsamplers[0].template upsample<Kernels> (f.dry, &f.key[0].audio, &f.key[1].audio); };
    const auto filterKey = [&] (Frame& f, KeySample& k) VANTREEL_FORCE_INLINE_LAMBDA { k.key = keyOf (k.audio, f.noise); };
    const auto interpolateKey = [&] (KeySample& k) VANTREEL_FORCE_INLINE_LAMBDA { detector.interpolateKey<factor> (k.key, k.subKeys); };

    const auto decimateAndFormDelta = [&] (KeySample& k) VANTREEL_FORCE_INLINE_LAMBDA
    {
        detector.template decimateGains<factor, Kernels> (k.subGains, &gain);
        alignAndFormDelta (gain, k.audio);
    };

    const auto downsampleDelayDryAndMix = [&] (Frame& f) VANTREEL_FORCE_INLINE_LAMBDA
    {
        double delta = f.key[0].audio;
        double unusedRight = 0.0;

        if constexpr (oversampled)
        {
            downsamplers[0].template downsample<Kernels> (f.key[0].audio, f.key[1].audio, &delta);
            dryDelay.process (f.dry, unusedRight);
        }
        else
        {
            alignDelay.process (f.dry, unusedRight);   // the ring's second exchange of the frame
        }

        samples[f.index] = (float) mix (f.dry, delta);
    };

    // As in the stereo form, with one up-sampler and one down-sampler; the
    // down-sampler and the mix share the last part, as the mix needs its
    // result at once.
    constexpr int numKeyParts = oversampled ? 5 : 2;
    constexpr int numOutputParts = oversampled ? 3 : 2;

    const auto runKeyPart = [&] (Frame& f, int n, auto part) VANTREEL_FORCE_INLINE_LAMBDA
    {
        if constexpr (oversampled)
        {
            if constexpr (part == 0)      { readFrame (f, n); upsample (f); }
            else if constexpr (part == 1) filterKey (f, f.key[0]);
            else if constexpr (part == 2) interpolateKey (f.key[0]);
            else if constexpr (part == 3) filterKey (f, f.key[1]);
            else                          interpolateKey (f.key[1]);
        }
        else
        {
            if constexpr (part == 0) { readFrame (f, n); filterKey (f, f.key[0]); }
            else                     interpolateKey (f.key[0]);
        }
    };

    const auto runOutputPart = [&] (Frame& f, auto part) VANTREEL_FORCE_INLINE_LAMBDA
    {
        if constexpr (oversampled)
        {
            if constexpr (part == 0)      decimateAndFormDelta (f.key[0]);
            else if constexpr (part == 1) decimateAndFormDelta (f.key[1]);
            else                          downsampleDelayDryAndMix (f);
        }
        else
        {
            if constexpr (part == 0) decimateAndFormDelta (f.key[0]);
            else                     downsampleDelayDryAndMix (f);
        }
    };

    runEach<numKeyParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { runKeyPart (*frames.current, 0, part); });

    for (int n = 0; n < numFrames; ++n)
    {
        Frame& current = *frames.current;
        Frame& next = *frames.next;
        Frame& previous = *frames.previous;
        const bool hasNext = n + 1 < numFrames;
        const bool hasPrevious = n > 0;

        double levelDb = 0.0, gainDb = 0.0;

        const auto runThirdOfStep = [&] (auto third) VANTREEL_FORCE_INLINE_LAMBDA
        {
            KeySample& k = current.key[third / 3 / factor];
            constexpr int sub = third / 3 % factor;

            if constexpr (third % 3 == 0)
                levelDb = detector.heardLevelDbIn (chain, k.subKeys[sub]);
            else if constexpr (third % 3 == 1)
                gainDb = detector.smoothedGainDbIn (chain, levelDb, current.noise);
            else
                DetectorCore::linearGainIn (chain, &k.subGains[sub], gainDb);
        };

        const auto runPart = [&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA
        {
            if constexpr (part < numKeyParts)
            {
                if (hasNext)
                    runKeyPart (next, n + 1, part);
            }
            else if (hasPrevious)
            {
                runOutputPart (previous, std::integral_constant<int, part - numKeyParts> {});
            }
        };

        interleave<3 * numSteps, numKeyParts + numOutputParts> (runThirdOfStep, runPart);
        frames.advance();
    }

    runEach<numOutputParts> ([&] (auto part) VANTREEL_FORCE_INLINE_LAMBDA { runOutputPart (*frames.previous, part); });

    detector.setGainChain (chain);
    *gainOut = gain;
}

// Each block operation compiled once per kernel set, the wide ones for their
// instruction set, so that the filters' dot products are taken into the
// frame loop rather than called: a call makes the compiler spill every value
// held in a vector register around it (all of them are the caller's to
// save), a dozen times per frame, and those stores and loads compete with
// the gain chain for the processor's queues. The arithmetic is the same on
// every set (no contraction into fused multiply-adds, see CMakeLists.txt).
struct DynamicsEngine::BlockOperations
{
    template <bool oversampled, int factor, class Kernels>
    static VANTREEL_FORCE_INLINE void stereo (DynamicsEngine& e, float* left, float* right, int numFrames, double* gainOut) noexcept
    {
        e.runStereoBlock<oversampled, factor, Kernels> (left, right, numFrames, gainOut);
    }

    template <bool oversampled, int factor, class Kernels>
    static VANTREEL_FORCE_INLINE void mono (DynamicsEngine& e, float* samples, int numFrames, double* gainOut) noexcept
    {
        e.runMonoBlock<oversampled, factor, Kernels> (samples, numFrames, gainOut);
    }

   #if VANTREEL_HAS_AVX_KERNELS
    template <bool oversampled, int factor>
    __attribute__ ((target ("avx512f"), flatten))
    static void stereoAvx512 (DynamicsEngine& e, float* left, float* right, int numFrames, double* gainOut) noexcept
    {
        stereo<oversampled, factor, simd::Avx512Kernels> (e, left, right, numFrames, gainOut);
    }

    template <bool oversampled, int factor>
    __attribute__ ((target ("avx"), flatten))
    static void stereoAvx (DynamicsEngine& e, float* left, float* right, int numFrames, double* gainOut) noexcept
    {
        stereo<oversampled, factor, simd::AvxKernels> (e, left, right, numFrames, gainOut);
    }

    template <bool oversampled, int factor>
    __attribute__ ((target ("avx512f"), flatten))
    static void monoAvx512 (DynamicsEngine& e, float* samples, int numFrames, double* gainOut) noexcept
    {
        mono<oversampled, factor, simd::Avx512Kernels> (e, samples, numFrames, gainOut);
    }

    template <bool oversampled, int factor>
    __attribute__ ((target ("avx"), flatten))
    static void monoAvx (DynamicsEngine& e, float* samples, int numFrames, double* gainOut) noexcept
    {
        mono<oversampled, factor, simd::AvxKernels> (e, samples, numFrames, gainOut);
    }
   #endif

    template <bool oversampled, int factor>
    static void stereoSse2 (DynamicsEngine& e, float* left, float* right, int numFrames, double* gainOut) noexcept
    {
       #if VANTREEL_HAS_SSE2
        stereo<oversampled, factor, simd::Sse2Kernels> (e, left, right, numFrames, gainOut);
       #else
        stereo<oversampled, factor, simd::RunTimeKernels> (e, left, right, numFrames, gainOut);
       #endif
    }

    template <bool oversampled, int factor>
    static void stereoPortable (DynamicsEngine& e, float* left, float* right, int numFrames, double* gainOut) noexcept
    {
        stereo<oversampled, factor, simd::RunTimeKernels> (e, left, right, numFrames, gainOut);
    }

    template <bool oversampled, int factor>
    static void monoSse2 (DynamicsEngine& e, float* samples, int numFrames, double* gainOut) noexcept
    {
       #if VANTREEL_HAS_SSE2
        mono<oversampled, factor, simd::Sse2Kernels> (e, samples, numFrames, gainOut);
       #else
        mono<oversampled, factor, simd::RunTimeKernels> (e, samples, numFrames, gainOut);
       #endif
    }

    template <bool oversampled, int factor>
    static void monoPortable (DynamicsEngine& e, float* samples, int numFrames, double* gainOut) noexcept
    {
        mono<oversampled, factor, simd::RunTimeKernels> (e, samples, numFrames, gainOut);
    }

    // The one for the active kernel set.
    template <bool oversampled, int factor>
    static void stereoBlock (DynamicsEngine& e, float* left, float* right, int numFrames, double* gainOut) noexcept
    {
        switch (simd::activeKernels)
        {
           #if VANTREEL_HAS_AVX_KERNELS
            case DotKernels::avx512: stereoAvx512<oversampled, factor> (e, left, right, numFrames, gainOut); return;
            case DotKernels::avx:    stereoAvx<oversampled, factor> (e, left, right, numFrames, gainOut); return;
           #else
            case DotKernels::avx512:
            case DotKernels::avx:
           #endif
            case DotKernels::sse2:   stereoSse2<oversampled, factor> (e, left, right, numFrames, gainOut); return;
            case DotKernels::portable: break;
        }

        stereoPortable<oversampled, factor> (e, left, right, numFrames, gainOut);
    }

    template <bool oversampled, int factor>
    static void monoBlock (DynamicsEngine& e, float* samples, int numFrames, double* gainOut) noexcept
    {
        switch (simd::activeKernels)
        {
           #if VANTREEL_HAS_AVX_KERNELS
            case DotKernels::avx512: monoAvx512<oversampled, factor> (e, samples, numFrames, gainOut); return;
            case DotKernels::avx:    monoAvx<oversampled, factor> (e, samples, numFrames, gainOut); return;
           #else
            case DotKernels::avx512:
            case DotKernels::avx:
           #endif
            case DotKernels::sse2:   monoSse2<oversampled, factor> (e, samples, numFrames, gainOut); return;
            case DotKernels::portable: break;
        }

        monoPortable<oversampled, factor> (e, samples, numFrames, gainOut);
    }
};

void DynamicsEngine::processBlock (float* left, float* right, int numFrames,
                                   double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    if (numFrames <= 0)
        return;

    if (preciseMode != 0) BlockOperations::stereoBlock<false, 4> (*this, left, right, numFrames, gainOut);
    else                  BlockOperations::stereoBlock<false, 2> (*this, left, right, numFrames, gainOut);

    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

void DynamicsEngine::processBlockOversampled (float* left, float* right, int numFrames,
                                              double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    if (numFrames <= 0)
        return;

    if (preciseMode != 0) BlockOperations::stereoBlock<true, 4> (*this, left, right, numFrames, gainOut);
    else                  BlockOperations::stereoBlock<true, 2> (*this, left, right, numFrames, gainOut);

    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

void DynamicsEngine::processBlock (float* samples, int numFrames,
                                   double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    if (numFrames <= 0)
        return;

    if (preciseMode != 0) BlockOperations::monoBlock<false, 4> (*this, samples, numFrames, gainOut);
    else                  BlockOperations::monoBlock<false, 2> (*this, samples, numFrames, gainOut);

    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

void DynamicsEngine::processBlockOversampled (float* samples, int numFrames,
                                              double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    if (numFrames <= 0)
        return;

    if (preciseMode != 0) BlockOperations::monoBlock<true, 4> (*this, samples, numFrames, gainOut);
    else                  BlockOperations::monoBlock<true, 2> (*this, samples, numFrames, gainOut);

    *peakGainDbOut = detector.peakGainDb;
    *rmsGainDbOut = detector.rmsGainDb;
}

} // namespace vantreel
