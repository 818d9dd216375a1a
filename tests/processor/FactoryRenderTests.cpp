// Every factory program rendered through the processor on a fixed signal and
// hashed bit for bit. The hashes pin the audio: a refactoring of the
// parameter path or of the engine must leave every one of them unchanged.
// Built into the stereo and the mono processor tests; each build checks its
// own table.

#include "CorlathAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace
{
    constexpr int blockSize = 512;
    constexpr int numBlocks = 24;

    // FNV-1a, 64 bits, over the bytes of each value.
    struct Fnv1a
    {
        template <typename T>
        void add (T value)
        {
            unsigned char bytes[sizeof (T)];
            std::memcpy (bytes, &value, sizeof (T));
            for (auto b : bytes)
            {
                hash ^= b;
                hash *= 0x100000001b3ull;
            }
        }

        std::uint64_t hash = 0xcbf29ce484222325ull;
    };

    // The fixed signal: noise from a generator of our own (the same on every
    // standard library) under a level that steps from quiet to loud to quiet,
    // so attack and both releases run; the right channel carries a sine so
    // the side signal is not zero.
    struct TestSignal
    {
        float next (int frame, int channel)
        {
            state = state * 1664525u + 1013904223u;
            const float white = (float) (state >> 8) / (float) (1u << 24) * 2.0f - 1.0f;
            const float level = frame < 3000 ? 0.05f : frame < 8000 ? 0.9f : 0.02f;

            if (channel == 0)
                return white * level;

            return 0.5f * white * level + 0.3f * level * (float) std::sin (0.031 * frame);
        }

        std::uint32_t state = 12345;
    };

    std::uint64_t renderProgram (CorlathAudioProcessor& processor, int program, double rate)
    {
        const int numChannels = CorlathAudioProcessor::numMainChannels;

        processor.setCurrentProgram (program);
        processor.prepareToPlay (rate, blockSize);

        TestSignal signal;
        Fnv1a fnv;
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < numBlocks; ++block)
        {
            // Half way, a few edits through the live hand-over, among them the
            // order-dependent ones (Release RMS, then Quality).
            if (block == numBlocks / 2)
            {
                processor.setParameter (4, 0.3f);    // attack
                processor.setParameter (5, 0.4f);    // release peak
                processor.setParameter (6, 0.6f);    // release RMS
                processor.setParameter (12, 0.2f);   // key HP slope
            }
            else if (block == numBlocks / 2 + 4)
            {
                processor.setParameter (16, processor.getParameter (16) > 0.5f ? 0.0f : 1.0f);   // quality
                processor.setParameter (9, 0.7f);    // key HP frequency
            }

            for (int i = 0; i < blockSize; ++i)
            {
                const int frame = block * blockSize + i;
                for (int ch = 0; ch < numChannels; ++ch)
                    buffer.setSample (ch, i, signal.next (frame, ch));
            }

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    fnv.add (buffer.getSample (ch, i));

            fnv.add (processor.currentGain.load());
            fnv.add (processor.meterPeakGainDb.load());
            fnv.add (processor.meterRmsGainDb.load());
        }

        return fnv.hash;
    }

    struct ExpectedHashes
    {
        std::uint64_t at44100, at96000;
    };

   #if VANTREEL_MONO
    const ExpectedHashes expected[CorlathAudioProcessor::numPrograms] = {
        { 0xd34a9975cc098c31ull, 0xbf74c2dc45255907ull },
        { 0x4277cce2b5c128baull, 0xf1518d705d6556e5ull },
        { 0x259de56515ab8ceaull, 0x17113c742bef3fd3ull },
        { 0x6bb642c4cd42dcdcull, 0x2b3173beb7e57fe3ull },
        { 0xa2a876747aaad212ull, 0x3e9262049556d53cull },
        { 0xd764dd31462cf6cfull, 0x5c9ee026fe3b789cull },
        { 0x526baa7841e88243ull, 0x483c885ae5f6ed3full },
        { 0xb3be6ce4c3b1b46bull, 0x59b9097328c3fe33ull },
        { 0xbb24baf8fb52fd8dull, 0x1ac7ce36fb832e46ull },
        { 0x8eca5ff906a3bf2cull, 0x6e08cce06ea01136ull },
        { 0xa3a5c7db0096d41dull, 0xd71861ad1682d2aeull },
        { 0x6571627b8cd43797ull, 0x9f77d60ba88ac5a2ull },
        { 0x3c265bf4d609563aull, 0x2a1a176e8f1dbac3ull },
        { 0x77cf8d4d864e41cbull, 0x46472f4b8188ffa1ull },
        { 0xd889da4ec04833b2ull, 0x4b2aa9b36845c58aull },
        { 0xee2b9cfbdf177b79ull, 0x4a1b6666ddcda483ull },
        { 0x8bf6161249d2b948ull, 0x6678997dd9d1ed4dull },
        { 0x8f91f5e8792bc34aull, 0xdeab5e7f8d3309ddull },
        { 0x09e6f41afef42296ull, 0xf8405b6c93049d0dull },
        { 0x58a4255508ec6613ull, 0x45f230f7cf8b7ef4ull },
        { 0x589c5d64ac304de7ull, 0x31ccb8b5cda41e91ull },
    };
   #else
    const ExpectedHashes expected[CorlathAudioProcessor::numPrograms] = {
        { 0x5986b2337e878dcdull, 0xd9ee562b6283de10ull },
        { 0x5e7df6b0e485add9ull, 0xa6397ea4d6cee755ull },
        { 0x140d12fb962ed3cdull, 0x73639181facd16faull },
        { 0xe52494372af160bfull, 0xd08a8072d2f63c32ull },
        { 0x5ba5383a5a935ecdull, 0xaf0f1c0c50e448d5ull },
        { 0xf1ff1d63c8e8902eull, 0xc2dc6b1ebd99080aull },
        { 0x1d8b2800342d1670ull, 0xdf4b25c2e73ff529ull },
        { 0x0c658af45877bde1ull, 0xd02068767a9ec924ull },
        { 0x20a056c0824a4b75ull, 0x33519b92fa373f7bull },
        { 0xce935f7a143a352full, 0x811ac79cc20ed108ull },
        { 0x1c35b76040fa8e8dull, 0xf762c7708f64610aull },
        { 0x647328e5cfe986adull, 0x5689500a36dbe4f5ull },
        { 0xef8e95830ed1cc05ull, 0xa244cf0cdbe6c63full },
        { 0xaedb8490067ef735ull, 0xecde7cf58f8f7f69ull },
        { 0xaede70d655e827edull, 0xe450d8eafbe55c85ull },
        { 0xc24ff3218c0968f1ull, 0x27801f163b584e1bull },
        { 0xd327d284394f5ed4ull, 0xb0411fa78031be84ull },
        { 0x15e12ec6c474c66bull, 0x947e465054abe29full },
        { 0x85e0da5162726dd3ull, 0xca066916667b6658ull },
        { 0x3d5b3f7897c18611ull, 0x6d421036c7cf1305ull },
        { 0x56f261d688fca8edull, 0x61d99e5430e369f4ull },
    };
   #endif
}

TEST (FactoryRender, EveryProgramBitIdenticalAt44100And96000)
{
    std::ostringstream actualTable;
    actualTable << std::hex << std::setfill ('0');
    bool allMatch = true;

    for (int program = 0; program < CorlathAudioProcessor::numPrograms; ++program)
    {
        // A new instance per render: the edits half way go into the current
        // program and must not reach the next render.
        CorlathAudioProcessor at44100, at96000;
        const auto h44 = renderProgram (at44100, program, 44100.0);
        const auto h96 = renderProgram (at96000, program, 96000.0);

        actualTable << "        { 0x" << std::setw (16) << h44 << "ull, 0x" << std::setw (16) << h96 << "ull },\n";

        if (h44 != expected[program].at44100 || h96 != expected[program].at96000)
        {
            allMatch = false;
            ADD_FAILURE() << "program " << program << " (" << at44100.getProgramName (program)
                          << ") renders differently";
        }
    }

    EXPECT_TRUE (allMatch) << "rendered hashes, for a deliberate change of the audio:\n" << actualTable.str();
}
