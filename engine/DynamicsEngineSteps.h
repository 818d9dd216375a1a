// The steps an engine frame is made of, for each channel layout, and the two
// orders the engine runs them in: frame by frame (the frame operations) and
// pipelined across the frames of a block (the block operations). Both orders
// call the same steps, so they differ only in order (DynamicsEngineBlock.cpp
// says why the pipelined one is faster and gives the same bits).
//
// Private to the engine's sources: the steps reach into the engine.
#pragma once

#include "DynamicsEngine.h"
#include "FrameSchedule.h"

namespace vantreel
{

// Where a frame's samples come from and go to: the host's single-precision
// buffers for the block operations (frame n at index n), the caller's
// doubles for the frame operations (one frame, in place).
struct StereoBuffers
{
    float* left;
    float* right;

    VANTREEL_FORCE_INLINE void read (int n, double& l, double& r) const noexcept { l = left[n]; r = right[n]; }
    VANTREEL_FORCE_INLINE void write (int n, double l, double r) const noexcept { left[n] = (float) l; right[n] = (float) r; }
};

struct StereoSample
{
    double& left;
    double& right;

    VANTREEL_FORCE_INLINE void read (int, double& l, double& r) const noexcept { l = left; r = right; }
    VANTREEL_FORCE_INLINE void write (int, double l, double r) const noexcept { left = l; right = r; }
};

struct MonoBuffer
{
    float* samples;

    VANTREEL_FORCE_INLINE void read (int n, double& x) const noexcept { x = samples[n]; }
    VANTREEL_FORCE_INLINE void write (int n, double x) const noexcept { samples[n] = (float) x; }
};

struct MonoSample
{
    double& x;

    VANTREEL_FORCE_INLINE void read (int, double& value) const noexcept { value = x; }
    VANTREEL_FORCE_INLINE void write (int, double value) const noexcept { x = value; }
};

// What the steps share while frames run: the engine, the samples' way in and
// out, the detector's chain state and the decimated gain, both carried from
// key sample to key sample, and the values between a gain step's pieces.
// The schedules keep it local, so the compiler holds it in registers.
template <class Io>
struct FramePass
{
    DynamicsEngine& engine;
    Io io;
    DetectorCore::GainChain chain;
    double gain;
    double levelDb = 0.0, gainDb = 0.0;
};

// The steps of the two-channel frame. The key path reads the frame, brings
// it to the key rate (oversampled: the halfband up-samplers) and forms each
// key sample's key pair and sub-sample keys; the output path decimates each
// key sample's sub-sample gains, forms the delta of the aligned audio, brings
// it back to the host rate and mixes it with the delayed dry signal.
template <bool isOversampled, int detectionFactor, class KernelSet>
struct DynamicsEngine::StereoSteps
{
    static constexpr bool oversampled = isOversampled;
    static constexpr int factor = detectionFactor;
    static constexpr int keySamplesPerFrame = oversampled ? 2 : 1;
    using Kernels = KernelSet;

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

    static VANTREEL_FORCE_INLINE double levelOf (const KeySample& k, int sub) noexcept
    {
        return DetectorCore::levelOf (k.subKeysA[sub], k.subKeysB[sub]);
    }

    // processKeyAndGain's key-rate sample pair, in and out of a key sample.
    template <class Io>
    static VANTREEL_FORCE_INLINE void readKeySample (const Io& io, KeySample& k) noexcept { io.read (0, k.left, k.right); }
    template <class Io>
    static VANTREEL_FORCE_INLINE void writeKeySample (const Io& io, const KeySample& k) noexcept { io.write (0, k.left, k.right); }

    struct ReadFrame
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            f.noise = p.engine.nextNoise();
            p.io.read (f.index, f.dryLeft, f.dryRight);

            if constexpr (! oversampled)
            {
                f.key[0].left = f.dryLeft;
                f.key[0].right = f.dryRight;
            }
        }
    };

    struct UpsampleLeft
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            p.engine.upsamplers[0].template upsample<Kernels> (f.dryLeft, &f.key[0].left, &f.key[1].left);
        }
    };

    struct UpsampleRight
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            p.engine.upsamplers[1].template upsample<Kernels> (f.dryRight, &f.key[0].right, &f.key[1].right);
        }
    };

    // Mid and side plus noise, high-passed; the side weighted by the stereo
    // difference amount.
    template <int keySample>
    struct FilterKey
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            DynamicsEngine& e = p.engine;
            KeySample& k = f.key[keySample];
            const double mid = (k.right + k.left) * 0.5 + f.noise;
            const double side = (k.left - k.right) * 0.5 + f.noise;

            double keyMid, keySide;
            filterKey (e.keyFilterSections, e.keyHPSlopeMode, mid, side, keyMid, keySide);

            keySide = keySide * e.stereoDiffAmount;
            k.keyA = keyMid - keySide;
            k.keyB = keySide + keyMid;
        }
    };

    template <int keySample>
    struct InterpolateKeys
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            KeySample& k = f.key[keySample];
            p.engine.detector.template interpolateKeys<factor> (k.keyA, k.keyB, k.subKeysA, k.subKeysB);
        }
    };

    // The key sample's gain, then its audio through the alignment delay and
    // the delta, gain x aligned - aligned.
    template <int keySample>
    struct DecimateAndFormDelta
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            KeySample& k = f.key[keySample];
            p.engine.detector.template decimateGains<factor, Kernels> (k.subGains, &p.gain);
            p.engine.alignDelay.process (k.left, k.right);
            k.right = p.gain * k.right - k.right;
            k.left = p.gain * k.left - k.left;
        }
    };

    // The delta back at the host rate, in key[0].
    struct DownsampleLeft
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            double deltaLeft;
            p.engine.downsamplers[0].template downsample<Kernels> (f.key[0].left, f.key[1].left, &deltaLeft);
            f.key[0].left = deltaLeft;
        }
    };

    struct DownsampleRight
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            double deltaRight;
            p.engine.downsamplers[1].template downsample<Kernels> (f.key[0].right, f.key[1].right, &deltaRight);
            f.key[0].right = deltaRight;
        }
    };

    struct DelayDryAndMix
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            DynamicsEngine& e = p.engine;

            // At the plain rates the alignment ring's second exchange of the
            // frame, with the same input: the dry signal comes back after 8
            // samples, not 16.
            if constexpr (oversampled)
                e.dryDelay.process (f.dryLeft, f.dryRight);
            else
                e.alignDelay.process (f.dryLeft, f.dryRight);

            p.io.write (f.index, e.mix (f.dryLeft, f.key[0].left), e.mix (f.dryRight, f.key[0].right));
        }
    };

    // The parts in the order one frame needs them. Oversampled, the four
    // halfband filters are the heaviest work and each gets a part of its own;
    // at the plain rates there is only the key filter and interpolation ahead
    // of the chain and the decimation and mix behind it.
    using KeyPath = std::conditional_t<oversampled,
        schedule::Steps<schedule::Together<ReadFrame, UpsampleLeft>, UpsampleRight,
                        FilterKey<0>, InterpolateKeys<0>, FilterKey<1>, InterpolateKeys<1>>,
        schedule::Steps<schedule::Together<ReadFrame, FilterKey<0>>, InterpolateKeys<0>>>;

    using OutputPath = std::conditional_t<oversampled,
        schedule::Steps<DecimateAndFormDelta<0>, DecimateAndFormDelta<1>, DownsampleLeft,
                        schedule::Together<DownsampleRight, DelayDryAndMix>>,
        schedule::Steps<DecimateAndFormDelta<0>, DelayDryAndMix>>;
};

// The one-channel frame: the sample is its own key. As the stereo frame, with
// one up-sampler and one down-sampler; the down-sampler and the mix share the
// last part, as the mix needs its result at once.
template <bool isOversampled, int detectionFactor, class KernelSet>
struct DynamicsEngine::MonoSteps
{
    static constexpr bool oversampled = isOversampled;
    static constexpr int factor = detectionFactor;
    static constexpr int keySamplesPerFrame = oversampled ? 2 : 1;
    using Kernels = KernelSet;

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

    static VANTREEL_FORCE_INLINE double levelOf (const KeySample& k, int sub) noexcept
    {
        return k.subKeys[sub];
    }

    template <class Io>
    static VANTREEL_FORCE_INLINE void readKeySample (const Io& io, KeySample& k) noexcept { io.read (0, k.audio); }
    template <class Io>
    static VANTREEL_FORCE_INLINE void writeKeySample (const Io& io, const KeySample& k) noexcept { io.write (0, k.audio); }

    struct ReadFrame
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            f.noise = p.engine.nextNoise();
            p.io.read (f.index, f.dry);

            if constexpr (! oversampled)
                f.key[0].audio = f.dry;
        }
    };

    struct Upsample
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            p.engine.upsamplers[0].template upsample<Kernels> (f.dry, &f.key[0].audio, &f.key[1].audio);
        }
    };

    template <int keySample>
    struct FilterKey
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            DynamicsEngine& e = p.engine;
            KeySample& k = f.key[keySample];
            k.key = filterKey (e.keyFilterSections, e.keyHPSlopeMode, k.audio + f.noise);
        }
    };

    template <int keySample>
    struct InterpolateKeys
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            KeySample& k = f.key[keySample];
            p.engine.detector.template interpolateKey<factor> (k.key, k.subKeys);
        }
    };

    template <int keySample>
    struct DecimateAndFormDelta
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            KeySample& k = f.key[keySample];
            p.engine.detector.template decimateGains<factor, Kernels> (k.subGains, &p.gain);

            double unusedRight = 0.0;
            p.engine.alignDelay.process (k.audio, unusedRight);
            k.audio = p.gain * k.audio - k.audio;
        }
    };

    struct DownsampleDelayDryAndMix
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            DynamicsEngine& e = p.engine;
            double delta = f.key[0].audio;
            double unusedRight = 0.0;

            if constexpr (oversampled)
            {
                e.downsamplers[0].template downsample<Kernels> (f.key[0].audio, f.key[1].audio, &delta);
                e.dryDelay.process (f.dry, unusedRight);
            }
            else
            {
                e.alignDelay.process (f.dry, unusedRight);   // the ring's second exchange of the frame
            }

            p.io.write (f.index, e.mix (f.dry, delta));
        }
    };

    using KeyPath = std::conditional_t<oversampled,
        schedule::Steps<schedule::Together<ReadFrame, Upsample>,
                        FilterKey<0>, InterpolateKeys<0>, FilterKey<1>, InterpolateKeys<1>>,
        schedule::Steps<schedule::Together<ReadFrame, FilterKey<0>>, InterpolateKeys<0>>>;

    using OutputPath = std::conditional_t<oversampled,
        schedule::Steps<DecimateAndFormDelta<0>, DecimateAndFormDelta<1>, DownsampleDelayDryAndMix>,
        schedule::Steps<DecimateAndFormDelta<0>, DownsampleDelayDryAndMix>>;
};

// The frame's steps (StereoSteps or MonoSteps) in the engine's two orders.
template <class FrameSteps>
struct DynamicsEngine::Schedule
{
    using Frame = typename FrameSteps::Frame;
    using KeyPath = typename FrameSteps::KeyPath;
    using OutputPath = typename FrameSteps::OutputPath;
    static constexpr int factor = FrameSteps::factor;

    // Each sub-sample's gain in three pieces: the logarithm, the smoothing
    // and the exponential.
    static constexpr int piecesPerGain = 3;
    static constexpr int numChainPieces = piecesPerGain * factor * FrameSteps::keySamplesPerFrame;

    template <class Pass, int part>
    static VANTREEL_FORCE_INLINE void runKeyPart (Pass& p, Frame& f, int n, std::integral_constant<int, part>) noexcept
    {
        if constexpr (part == 0)
            f.index = n;

        KeyPath::template At<part>::run (p, f);
    }

    template <class Pass, int piece>
    static VANTREEL_FORCE_INLINE void runChainPiece (Pass& p, Frame& f, std::integral_constant<int, piece>) noexcept
    {
        const DetectorCore& detector = p.engine.detector;
        constexpr int subSample = piece / piecesPerGain;
        auto& k = f.key[subSample / factor];
        constexpr int sub = subSample % factor;

        if constexpr (piece % piecesPerGain == 0)
            p.levelDb = detector.heardLevelDbIn (p.chain, FrameSteps::levelOf (k, sub));
        else if constexpr (piece % piecesPerGain == 1)
            p.gainDb = detector.smoothedGainDbIn (p.chain, p.levelDb, f.noise);
        else
            DetectorCore::linearGainIn (p.chain, &k.subGains[sub], p.gainDb);
    }

    template <class Pass, int part>
    static VANTREEL_FORCE_INLINE void runOutputPart (Pass& p, Frame& f, std::integral_constant<int, part>) noexcept
    {
        OutputPath::template At<part>::run (p, f);
    }

    // The chain state and the gain go in from the engine and back to it once
    // per call, not per frame.
    template <class Io, class Run>
    static VANTREEL_FORCE_INLINE void withPass (DynamicsEngine& e, Io io, double* gainOut, const Run& run) noexcept
    {
        FramePass<Io> p { e, io, e.detector.getGainChain(), *gainOut };
        run (p);
        e.detector.setGainChain (p.chain);
        *gainOut = p.gain;
    }

    template <class Io>
    static VANTREEL_FORCE_INLINE void runFrame (DynamicsEngine& e, Io io, double* gainOut) noexcept
    {
        withPass (e, io, gainOut, [&] (auto& p) VANTREEL_FORCE_INLINE_LAMBDA
        {
            Frame f;
            schedule::runInOrder<KeyPath::count, numChainPieces, OutputPath::count> (f,
                [&] (Frame& frame, int n, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runKeyPart (p, frame, n, part); },
                [&] (Frame& frame, auto piece) VANTREEL_FORCE_INLINE_LAMBDA { runChainPiece (p, frame, piece); },
                [&] (Frame& frame, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runOutputPart (p, frame, part); });
        });
    }

    // One key-rate sample with its noise, in key[0] of a plain-rate frame:
    // the steps of processKeyAndGain.
    template <class Io>
    static VANTREEL_FORCE_INLINE void runKeySample (DynamicsEngine& e, Io io, double* gainOut, double noise) noexcept
    {
        static_assert (! FrameSteps::oversampled);

        withPass (e, io, gainOut, [&] (auto& p) VANTREEL_FORCE_INLINE_LAMBDA
        {
            Frame f;
            f.noise = noise;
            FrameSteps::readKeySample (io, f.key[0]);
            FrameSteps::template FilterKey<0>::run (p, f);
            FrameSteps::template InterpolateKeys<0>::run (p, f);
            schedule::runEach<numChainPieces> ([&] (auto piece) VANTREEL_FORCE_INLINE_LAMBDA { runChainPiece (p, f, piece); });
            FrameSteps::template DecimateAndFormDelta<0>::run (p, f);
            FrameSteps::writeKeySample (io, f.key[0]);
        });
    }

    // numFrames > 0.
    template <class Io>
    static VANTREEL_FORCE_INLINE void runBlock (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
    {
        withPass (e, io, gainOut, [&] (auto& p) VANTREEL_FORCE_INLINE_LAMBDA
        {
            schedule::runPipelined<Frame, KeyPath::count, numChainPieces, OutputPath::count> (numFrames,
                [&] (Frame& frame, int n, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runKeyPart (p, frame, n, part); },
                [&] (Frame& frame, auto piece) VANTREEL_FORCE_INLINE_LAMBDA { runChainPiece (p, frame, piece); },
                [&] (Frame& frame, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runOutputPart (p, frame, part); });
        });
    }
};

} // namespace vantreel
