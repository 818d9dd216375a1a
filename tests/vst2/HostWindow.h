#pragma once

// The window a host hands to the plug-in's editor (effEditOpen), as a plain
// Xlib top-level window on the test's own display connection. Xlib stays in
// the source file: its macros (None, Bool, Status ...) clash with the tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst2host
{

// 0x00RRGGBB pixels, row by row.
struct Screenshot
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at (int x, int y) const { return pixels[(std::size_t) (y * width + x)]; }
    int countColours (int x, int y, int w, int h) const;
    int countDifferences (const Screenshot& other, int x, int y, int w, int h) const;

    // Binary PPM (P6), readable by any image tool.
    bool savePpm (const std::string& path) const;
};

class HostWindow
{
public:
    // Null when no X display can be opened; `whyNot` says why.
    static std::unique_ptr<HostWindow> open (int width, int height, std::string& whyNot);
    ~HostWindow();

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    // The X window id, as effEditOpen takes it in its pointer argument.
    void* handle() const;

    // Handles whatever the X server sent to this connection.
    void pumpEvents();

    // Windows the plug-in placed inside ours, with their sizes.
    struct Child { int width, height; bool mapped; };
    std::vector<Child> children() const;

    // A left click at a point of the window, sent as X events to the window
    // the plug-in placed there. False when there is none.
    bool click (int x, int y);

    // One step of the mouse wheel at a point of the window (X buttons 4 and
    // 5), sent as a click is. False when no plug-in window is there.
    bool wheel (int x, int y, bool up);

    // What is on screen inside the window, children included.
    Screenshot capture() const;

    // X protocol errors on any connection of the process so far.
    static int numErrors();

private:
    HostWindow() = default;

    struct Target { unsigned long window = 0; int x = 0, y = 0, rootX = 0, rootY = 0; };
    bool findTarget (int x, int y, Target&) const;
    bool sendButton (int x, int y, unsigned button);

    struct Native;
    std::unique_ptr<Native> native;
};

} // namespace vst2host
