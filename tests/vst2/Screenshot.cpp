// What the host tests capture of a window, the same on every platform.
#include "HostWindow.h"

#include <cstdio>
#include <set>

namespace vst2host
{

// Counts distinct packed pixel values in the rectangle; a set collapses repeats, so a uniform area
// gives 1.
int Screenshot::countColours (int x, int y, int w, int h) const
{
    std::set<std::uint32_t> colours;

    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            colours.insert (at (column, row));

    return (int) colours.size();
}

// Compares pixel by pixel at the same coordinates in both screenshots and counts the mismatches.
int Screenshot::countDifferences (const Screenshot& other, int x, int y, int w, int h) const
{
    int count = 0;

    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            count += at (column, row) != other.at (column, row) ? 1 : 0;

    return count;
}

bool Screenshot::savePpm (const std::string& path) const
{
    auto* file = std::fopen (path.c_str(), "wb");

    if (file == nullptr)
        return false;

    std::fprintf (file, "P6\n%d %d\n255\n", width, height);

    for (auto p : pixels)
    {
        // Red comes from bits 16–23, green from 8–15 and blue from 0–7, and the top byte is
        // dropped: 0x00ff8000 writes ff 80 00.
        const unsigned char rgb[3] = { (unsigned char) (p >> 16), (unsigned char) (p >> 8), (unsigned char) p };
        std::fwrite (rgb, 1, 3, file);
    }

    // Buffered write errors surface only when the file is closed, so fclose's result decides
    // success.
    return std::fclose (file) == 0;
}

} // namespace vst2host
