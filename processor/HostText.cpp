/*
 * Cuts a text to a UTF-8 byte budget, such as the host's fixed text fields, keeping whole
 * characters only.
 */
#include "HostText.h"

namespace vantreel
{

juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes)
{
    if ((int) text.getNumBytesAsUTF8() <= maxBytes)
        return text;

    auto start = text.getCharPointer();
    auto end = start;
    int bytes = 0;

    while (! end.isEmpty())
    {
        auto next = end;
        next.getAndAdvance();
        // A character's width is how far its pointer advanced, so multi-byte characters stay
        // whole.
        const auto charBytes = (int) (next.getAddress() - end.getAddress());

        if (bytes + charBytes > maxBytes)
            break;

        bytes += charBytes;
        end = next;
    }

    return juce::String (start, end);
}

} // namespace vantreel
