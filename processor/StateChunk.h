#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace vantreel
{

// The byte framing of the plug-in's state chunk, as saved in hosts' projects:
//
//   offset 0      4 bytes  magic "VC2!" (0x21324356 little-endian)
//   offset 4      4 bytes  L, signed little-endian: bytes of document text
//   offset 8      L bytes  UTF-8 XML, no declaration, on one line
//   offset 8 + L  1 byte   NUL
//   offset 9 + L  1 byte   spare (written as 0, never read)
//
// Pure functions on juce_core only, so that they can be driven without a
// processor (tests, fuzzing).

constexpr juce::uint32 stateChunkMagic = 0x21324356;
constexpr int stateChunkHeaderSize = 8;

// Replaces dest with the framed text: exactly L + 10 bytes.
void frameStateChunk (const juce::String& documentText, juce::MemoryBlock& dest);

// The document text of a framed block, or nothing when the block is 8 bytes or
// smaller, has the wrong magic or a length of 0 or less. A length beyond the
// block is cut at the block's end; a NUL ends the text early.
std::optional<juce::String> unframeStateChunk (const void* data, int sizeInBytes);

// Unframes and parses the whole text as an XML document; nullptr when either fails.
std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes);

// The document text as it is framed: one line, no declaration.
juce::String renderStateDocument (const juce::XmlElement& root);

} // namespace vantreel
