/*
 * Holds what every host test shares: the plug-in's parameter and program counts, the sizes of the
 * text fields it fills, and the factory program names. A fixture loads the module once and gives
 * each test a fresh instance, asserting on the module before creating one. The chunk helpers build
 * and read the plug-in's framing: four marker bytes, a 32-bit little-endian text length, the text,
 * then two zero bytes. frameChunk writes that framing, chunkLength reads the length back, and
 * chunkText takes that many bytes after the 8-byte header.
 */
#pragma once

#include "VstHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst2host
{

// These must equal the effect's own numParams and numPrograms, which EffectStructure checks.
constexpr int numParams = 21;
constexpr int numPrograms = 21;
constexpr std::size_t paramNameField = 16;
constexpr std::size_t paramTextField = 24;
constexpr std::size_t programNameField = 24;
constexpr std::size_t stringField64 = 64;

// Entry i names program i as effSetProgram numbers it.
inline const std::array<const char*, numPrograms> factoryProgramNames {
    "Full Reset", "Mastering: Glue", "Mastering: Tight", "Mastering: Smooth", "Mastering: Loud",
    "Mastering: Butter", "Mastering: Parallel", "Mastering: Fatter (Olm)", "Drum Bus: Crispy",
    "Drum Bus: Snappy", "Drum Bus: Squashed", "Drum Bus: Controlled", "Drum Bus: Pumping",
    "Drum Bus: Parallel", "Drum Crusher: I (Olm)", "Drum Crusher: II (Olm)", "Drum Crusher: III (Olm)",
    "Bass Guitar: Even (Olm)", "Vocal Bus: Fast", "Vocal Bus: Slow", "Vocal Bus: Smooth (Olm)"
};

// Every test gets a fresh instance of the real binary.
class HostTest : public ::testing::Test
{
protected:
    // A fatal assertion here stops the test before its body runs, so no test body sees a missing
    // module or a null instance.
    void SetUp() override
    {
        auto& module = PluginModule::get();
        ASSERT_TRUE (module.isLoaded()) << module.path() << ": " << module.error();

        // A new instance per test, so program, parameter and rate changes from one test never
        // reach the next.
        plugin = std::make_unique<HostedPlugin>();
        ASSERT_TRUE (plugin->isValid()) << "VSTPluginMain returned null";
    }

    // Releases the instance before the next test's SetUp creates another.
    void TearDown() override { plugin.reset(); }

    std::unique_ptr<HostedPlugin> plugin;
};

// A chunk in the plug-in's framing around the given document text.
inline std::vector<std::uint8_t> frameChunk (const std::string& text)
{
    // For example, a 300-byte text puts 0x2C, 0x01, 0, 0 into header bytes 4 to 7.
    const auto length = (std::uint32_t) text.size();
    // 8 header bytes, the text, and 2 trailing bytes that stay zero.
    std::vector<std::uint8_t> block (text.size() + 10, 0);
    const std::uint8_t header[8] = { 'V', 'C', '2', '!',
                                     (std::uint8_t) length, (std::uint8_t) (length >> 8),
                                     (std::uint8_t) (length >> 16), (std::uint8_t) (length >> 24) };
    std::copy (header, header + 8, block.begin());
    std::copy (text.begin(), text.end(), block.begin() + 8);
    return block;
}

// Reads header bytes 4 to 7 as little-endian; the block must hold at least those 8 bytes.
inline std::int32_t chunkLength (const std::vector<std::uint8_t>& block)
{
    return (std::int32_t) ((std::uint32_t) block[4] | ((std::uint32_t) block[5] << 8)
                           | ((std::uint32_t) block[6] << 16) | ((std::uint32_t) block[7] << 24));
}

inline std::string chunkText (const std::vector<std::uint8_t>& block)
{
    // Expects the stated length to fit within the block after the header.
    return std::string (block.begin() + 8, block.begin() + 8 + chunkLength (block));
}

// Chunks are compared without their last byte, which the format leaves open.
inline bool sameChunk (const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // The size check keeps empty or one-byte chunks from ever comparing equal.
    return a.size() == b.size() && a.size() > 1
        && std::equal (a.begin(), a.end() - 1, b.begin());
}

} // namespace vst2host
