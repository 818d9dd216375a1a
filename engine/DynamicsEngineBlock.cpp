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
// and processSampleOversampled, bit for bit. The steps are the frame
// operations' own (DynamicsEngineSteps.h); only their order is this file's
// (schedule::runPipelined in FrameSchedule.h).
#include "DynamicsEngine.h"
#include "DynamicsEngineSteps.h"
#include "WideDotKernels.h"

namespace vantreel
{

// Each block operation compiled once per kernel set, the wide ones for their
// instruction set, so that the filters' dot products are taken into the
// frame loop rather than called: a call makes the compiler spill every value
// held in a vector register around it (all of them are the caller's to
// save), a dozen times per frame, and those stores and loads compete with
// the gain chain for the processor's queues. The arithmetic is the same on
// every set (no contraction into fused multiply-adds, see CMakeLists.txt).
struct DynamicsEngine::BlockOperations
{
    template <int numChannels, bool oversampled, int factor>
    struct ForKernels
    {
        using Io = HostBuffers<numChannels>;

        template <class Kernels>
        static VANTREEL_FORCE_INLINE void run (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
        {
            Schedule<FrameSteps<numChannels, oversampled, factor, Kernels>>::runBlock (e, io, numFrames, gainOut);
        }

       #if VANTREEL_HAS_AVX_KERNELS
        __attribute__ ((target ("avx512f"), flatten))
        static void avx512 (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
        {
            run<simd::Avx512Kernels> (e, io, numFrames, gainOut);
        }

        __attribute__ ((target ("avx"), flatten))
        static void avx (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
        {
            run<simd::AvxKernels> (e, io, numFrames, gainOut);
        }
       #endif

        static void sse2 (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
        {
           #if VANTREEL_HAS_SSE2
            run<simd::Sse2Kernels> (e, io, numFrames, gainOut);
           #else
            run<simd::RunTimeKernels> (e, io, numFrames, gainOut);
           #endif
        }

        static void portable (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
        {
            run<simd::RunTimeKernels> (e, io, numFrames, gainOut);
        }

        // The one for the active kernel set.
        static void active (DynamicsEngine& e, Io io, int numFrames, double* gainOut) noexcept
        {
            switch (simd::activeKernels)
            {
               #if VANTREEL_HAS_AVX_KERNELS
                case DotKernels::avx512: avx512 (e, io, numFrames, gainOut); return;
                case DotKernels::avx:    avx (e, io, numFrames, gainOut); return;
               #else
                case DotKernels::avx512:
                case DotKernels::avx:
               #endif
                case DotKernels::sse2:   sse2 (e, io, numFrames, gainOut); return;
                case DotKernels::portable: break;
            }

            portable (e, io, numFrames, gainOut);
        }
    };

    template <int numChannels, bool oversampled>
    static void block (DynamicsEngine& e, HostBuffers<numChannels> io, int numFrames,
                       double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
    {
        if (numFrames <= 0)
            return;

        if (e.preciseMode != 0) ForKernels<numChannels, oversampled, 4>::active (e, io, numFrames, gainOut);
        else                    ForKernels<numChannels, oversampled, 2>::active (e, io, numFrames, gainOut);

        *peakGainDbOut = e.detector.peakGainDb;
        *rmsGainDbOut = e.detector.rmsGainDb;
    }
};

void DynamicsEngine::processBlock (float* left, float* right, int numFrames,
                                   double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    BlockOperations::block<2, false> (*this, HostBuffers<2> { { left, right } }, numFrames, gainOut, peakGainDbOut, rmsGainDbOut);
}

void DynamicsEngine::processBlockOversampled (float* left, float* right, int numFrames,
                                              double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    BlockOperations::block<2, true> (*this, HostBuffers<2> { { left, right } }, numFrames, gainOut, peakGainDbOut, rmsGainDbOut);
}

void DynamicsEngine::processBlock (float* samples, int numFrames,
                                   double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    BlockOperations::block<1, false> (*this, HostBuffers<1> { { samples } }, numFrames, gainOut, peakGainDbOut, rmsGainDbOut);
}

void DynamicsEngine::processBlockOversampled (float* samples, int numFrames,
                                              double* gainOut, double* peakGainDbOut, double* rmsGainDbOut) noexcept
{
    BlockOperations::block<1, true> (*this, HostBuffers<1> { { samples } }, numFrames, gainOut, peakGainDbOut, rmsGainDbOut);
}

} // namespace vantreel
