#include "StateChunk.h"

#include <cstring>
#include <vector>

namespace vantreel
{

void frameStateChunk (const juce::String& documentText, juce::MemoryBlock& dest)
{
    const auto length = documentText.getNumBytesAsUTF8();

    dest.setSize (length + 10, false);
    auto* bytes = static_cast<char*> (dest.getData());

    const auto magic = juce::ByteOrder::swapIfBigEndian (stateChunkMagic);
    const auto lengthField = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
    std::memcpy (bytes, &magic, 4);
    std::memcpy (bytes + 4, &lengthField, 4);
    std::memcpy (bytes + stateChunkHeaderSize, documentText.toRawUTF8(), length);
    bytes[stateChunkHeaderSize + length] = 0;
    bytes[stateChunkHeaderSize + length + 1] = 0;
}

std::optional<juce::String> unframeStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= stateChunkHeaderSize)
        return std::nullopt;

    const auto* bytes = static_cast<const unsigned char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateChunkMagic)
        return std::nullopt;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (length <= 0)
        return std::nullopt;

    const auto available = juce::jmin (length, sizeInBytes - stateChunkHeaderSize);
    const auto* text = reinterpret_cast<const char*> (bytes + stateChunkHeaderSize);
    const auto* nul = static_cast<const char*> (std::memchr (text, 0, (size_t) available));
    const auto textLength = nul != nullptr ? (size_t) (nul - text) : (size_t) available;

    // A terminated copy: the UTF-8 decoder may look one byte past a broken
    // sequence, which must never be outside our memory.
    std::vector<char> copy (textLength + 1, 0);
    std::memcpy (copy.data(), text, textLength);

    // The XML parser walks broken UTF-8 past the end of its text: such a
    // block cannot come from a writer of ours, so it is not read at all.
    if (! juce::CharPointer_UTF8::isValidString (copy.data(), (int) textLength))
        return std::nullopt;

    return juce::String::fromUTF8 (copy.data(), (int) textLength);
}

namespace
{
    // JUCE's XML parser never returns from a processing instruction followed
    // by text inside an element. Our documents carry none (the writer escapes
    // every '<' in a value), so only a leading XML declaration is let through.
    bool hasProcessingInstructionInBody (const juce::String& text)
    {
        auto body = text.trimStart();

        if (body.startsWith ("<?"))
        {
            const auto end = body.indexOf ("?>");

            if (end < 0)
                return true;

            body = body.substring (end + 2);
        }

        return body.contains ("<?");
    }
}

std::unique_ptr<juce::XmlElement> parseStateChunk (const void* data, int sizeInBytes)
{
    if (auto text = unframeStateChunk (data, sizeInBytes))
        if (! hasProcessingInstructionInBody (*text))
            return juce::XmlDocument::parse (*text);

    return nullptr;
}

juce::String renderStateDocument (const juce::XmlElement& root)
{
    return root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

} // namespace vantreel
