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
template <int numChannels>
struct HostBuffers
{
    float* channels[numChannels];

    VANTREEL_FORCE_INLINE double read (int n, int c) const noexcept { return channels[c][n]; }
    VANTREEL_FORCE_INLINE void write (int n, int c, double x) const noexcept { channels[c][n] = (float) x; }
};

template <int numChannels>
struct FrameSamples
{
    double* samples[numChannels];

    VANTREEL_FORCE_INLINE double read (int, int c) const noexcept { return *samples[c]; }
    VANTREEL_FORCE_INLINE void write (int, int c, double x) const noexcept { *samples[c] = x; }
};

// What the steps share while frames run: the engine, the samples' way in and
// out, the detector's chain state and the decimated gain, both carried from
// key sample to key sample, and the values between a gain step's pieces.
// The schedules keep it local, so the compiler holds it in registers; the
// chain state is the detector itself for one frame, a local copy
// (DetectorCore::GainChain) for a block's many.
template <class Io, class Chain>
struct FramePass
{
    DynamicsEngine& engine;
    Io io;
    Chain chain;
    double gain;
    double levelDb = 0.0, gainDb = 0.0;
};

// The steps of a frame of one or two channels. The key path reads the frame,
// brings it to the key rate (oversampled: the halfband up-samplers) and forms
// each key sample's key (two channels: the key pair from mid and side; one:
// the sample is its own key) and its sub-sample keys. The output path
// decimates each key sample's sub-sample gains, forms the delta of the
// aligned audio, brings it back to the host rate and mixes it with the
// delayed dry signal.
template <int channels, bool isOversampled, int detectionFactor, class KernelSet>
struct DynamicsEngine::FrameSteps
{
    static_assert (channels == 1 || channels == 2);

    static constexpr int numChannels = channels;
    static constexpr bool oversampled = isOversampled;
    static constexpr int factor = detectionFactor;
    static constexpr int keySamplesPerFrame = oversampled ? 2 : 1;
    using Kernels = KernelSet;

    struct KeySample
    {
        double audio[numChannels];   // at the key rate, the delta once formed
        double keys[numChannels];
        double subKeys[numChannels][factor];
        double subGains[factor];
    };

    struct Frame
    {
        int index;
        double noise;
        double dry[numChannels];
        KeySample key[keySamplesPerFrame];
    };

    template <class Fn>
    static VANTREEL_FORCE_INLINE void forEachChannel (const Fn& fn) noexcept
    {
        schedule::runEach<numChannels> (fn);
    }

    // The two-channel delay line's exchange, its right side unused by one channel.
    static VANTREEL_FORCE_INLINE void exchange (DelayLine& delay, double (&x)[numChannels]) noexcept
    {
        if constexpr (numChannels == 2)
        {
            delay.process (x[0], x[1]);
        }
        else
        {
            double unusedRight = 0.0;
            delay.process (x[0], unusedRight);
        }
    }

    // The level the detector hears in one sub-sample: the larger signed key
    // of a pair.
    static VANTREEL_FORCE_INLINE double levelOf (const KeySample& k, int sub) noexcept
    {
        if constexpr (numChannels == 2)
            return DetectorCore::levelOf (k.subKeys[0][sub], k.subKeys[1][sub]);
        else
            return k.subKeys[0][sub];
    }

    // processKeyAndGain's key-rate samples, in and out of a key sample.
    template <class Io>
    static VANTREEL_FORCE_INLINE void readKeySample (const Io& io, KeySample& k) noexcept
    {
        forEachChannel ([&] (auto c) VANTREEL_FORCE_INLINE_LAMBDA { k.audio[c] = io.read (0, c); });
    }

    template <class Io>
    static VANTREEL_FORCE_INLINE void writeKeySample (const Io& io, const KeySample& k) noexcept
    {
        forEachChannel ([&] (auto c) VANTREEL_FORCE_INLINE_LAMBDA { io.write (0, c, k.audio[c]); });
    }

    struct ReadFrame
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            f.noise = p.engine.nextNoise();

            forEachChannel ([&] (auto c) VANTREEL_FORCE_INLINE_LAMBDA
            {
                f.dry[c] = p.io.read (f.index, c);

                if constexpr (! oversampled)
                    f.key[0].audio[c] = f.dry[c];
            });
        }
    };

    template <int channel>
    struct Upsample
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            p.engine.upsamplers[channel].template upsample<Kernels> (f.dry[channel], &f.key[0].audio[channel], &f.key[1].audio[channel]);
        }
    };

    // Two channels: mid and side plus noise, high-passed, the side weighted
    // by the stereo difference amount.
    template <int keySample>
    struct FilterKey
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            DynamicsEngine& e = p.engine;
            KeySample& k = f.key[keySample];

            if constexpr (numChannels == 2)
            {
                const double mid = (k.audio[1] + k.audio[0]) * 0.5 + f.noise;
                const double side = (k.audio[0] - k.audio[1]) * 0.5 + f.noise;

                double keyMid, keySide;
                filterKey (e.keyFilterSections, e.keyHPSlopeMode, mid, side, keyMid, keySide);

                keySide = keySide * e.stereoDiffAmount;
                k.keys[0] = keyMid - keySide;
                k.keys[1] = keySide + keyMid;
            }
            else
            {
                k.keys[0] = filterKey (e.keyFilterSections, e.keyHPSlopeMode, k.audio[0] + f.noise);
            }
        }
    };

    template <int keySample>
    struct InterpolateKeys
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            KeySample& k = f.key[keySample];

            if constexpr (numChannels == 2)
                p.engine.detector.template interpolateKeys<factor> (k.keys[0], k.keys[1], k.subKeys[0], k.subKeys[1]);
            else
                p.engine.detector.template interpolateKey<factor> (k.keys[0], k.subKeys[0]);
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
            exchange (p.engine.alignDelay, k.audio);
            forEachChannel ([&] (auto c) VANTREEL_FORCE_INLINE_LAMBDA { k.audio[c] = p.gain * k.audio[c] - k.audio[c]; });
        }
    };

    // The delta back at the host rate, in key[0].
    template <int channel>
    struct Downsample
    {
        template <class Pass>
        static VANTREEL_FORCE_INLINE void run (Pass& p, Frame& f) noexcept
        {
            double delta;
            p.engine.downsamplers[channel].template downsample<Kernels> (f.key[0].audio[channel], f.key[1].audio[channel], &delta);
            f.key[0].audio[channel] = delta;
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
            exchange (oversampled ? e.dryDelay : e.alignDelay, f.dry);

            forEachChannel ([&] (auto c) VANTREEL_FORCE_INLINE_LAMBDA { p.io.write (f.index, c, e.mix (f.dry[c], f.key[0].audio[c])); });
        }
    };

    // The parts in the order one frame needs them. Oversampled, the halfband
    // filters are the heaviest work and each gets a part of its own, but the
    // last down-sampler shares one with the mix, which needs its result at
    // once; at the plain rates there is only the key filter and
    // interpolation ahead of the chain and the decimation and mix behind it.
    using KeyPath = std::conditional_t<! oversampled,
        schedule::Steps<schedule::Together<ReadFrame, FilterKey<0>>, InterpolateKeys<0>>,
        std::conditional_t<numChannels == 2,
            schedule::Steps<schedule::Together<ReadFrame, Upsample<0>>, Upsample<1>,
                            FilterKey<0>, InterpolateKeys<0>, FilterKey<1>, InterpolateKeys<1>>,
            schedule::Steps<schedule::Together<ReadFrame, Upsample<0>>,
                            FilterKey<0>, InterpolateKeys<0>, FilterKey<1>, InterpolateKeys<1>>>>;

    using OutputPath = std::conditional_t<! oversampled,
        schedule::Steps<DecimateAndFormDelta<0>, DelayDryAndMix>,
        std::conditional_t<numChannels == 2,
            schedule::Steps<DecimateAndFormDelta<0>, DecimateAndFormDelta<1>, Downsample<0>,
                            schedule::Together<Downsample<1>, DelayDryAndMix>>,
            schedule::Steps<DecimateAndFormDelta<0>, DecimateAndFormDelta<1>,
                            schedule::Together<Downsample<0>, DelayDryAndMix>>>>;
};

// The steps of one kind of frame (a FrameSteps) in the engine's two orders.
template <class Kind>
struct DynamicsEngine::Schedule
{
    using Frame = typename Kind::Frame;
    using KeyPath = typename Kind::KeyPath;
    using OutputPath = typename Kind::OutputPath;
    static constexpr int factor = Kind::factor;

    // Each sub-sample's gain in three pieces: the logarithm, the smoothing
    // and the exponential.
    static constexpr int piecesPerGain = 3;
    static constexpr int numChainPieces = piecesPerGain * factor * Kind::keySamplesPerFrame;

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
            p.levelDb = detector.heardLevelDbIn (p.chain, Kind::levelOf (k, sub));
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

    template <class Io>
    static VANTREEL_FORCE_INLINE void runFrame (DynamicsEngine& e, Io io, double* gainOut) noexcept
    {
        FramePass<Io, DetectorCore&> p { e, io, e.detector, *gainOut };
        Frame f;
        schedule::runInOrder<KeyPath::count, numChainPieces, OutputPath::count> (f,
            [&] (Frame& frame, int n, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runKeyPart (p, frame, n, part); },
            [&] (Frame& frame, auto piece) VANTREEL_FORCE_INLINE_LAMBDA { runChainPiece (p, frame, piece); },
            [&] (Frame& frame, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runOutputPart (p, frame, part); });
        *gainOut = p.gain;
    }

    // One key-rate sample with its noise, in key[0] of a plain-rate frame:
    // the steps of processKeyAndGain.
    template <class Io>
    static VANTREEL_FORCE_INLINE void runKeySample (DynamicsEngine& e, Io io, double* gainOut, double noise) noexcept
    {
        static_assert (! Kind::oversampled);

        FramePass<Io, DetectorCore&> p { e, io, e.detector, *gainOut };
        Frame f;
        f.noise = noise;
        Kind::readKeySample (io, f.key[0]);
        Kind::template FilterKey<0>::run (p, f);
        Kind::template InterpolateKeys<0>::run (p, f);
        schedule::runEach<numChainPieces> ([&] (auto piece) VANTREEL_FORCE_INLINE_LAMBDA { runChainPiece (p, f, piece); });
        Kind::template DecimateAndFormDelta<0>::run (p, f);
        Kind::writeKeySample (io, f.key[0]);
        *gainOut = p.gain;
    }

    // numFrames > 0. The chain state and the gain go in from the engine and
    // back to it once per block, not per frame.
    template <class Io>
    static VANTREEL_FORCE_INLINE void runBlock (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
    {
        FramePass<Io, DetectorCore::GainChain> p { e, io, e.detector.getGainChain(), *gainOut };

        schedule::runPipelined<Frame, KeyPath::count, numChainPieces, OutputPath::count> (numFrames,
            [&] (Frame& frame, int n, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runKeyPart (p, frame, n, part); },
            [&] (Frame& frame, auto piece) VANTREEL_FORCE_INLINE_LAMBDA { runChainPiece (p, frame, piece); },
            [&] (Frame& frame, auto part) VANTREEL_FORCE_INLINE_LAMBDA { runOutputPart (p, frame, part); });

        e.detector.setGainChain (p.chain);
        *gainOut = p.gain;
    }
};

} // namespace vantreel
