// The host window of the editor tests on Windows (the plug-ins under wine):
// a plain top-level window of the test's thread, in place of HostWindow.cpp's
// X window. Same interface, so EditorTests.cpp builds unchanged.
#include "HostWindow.h"

#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>


namespace vst2host
{

struct HostWindow::Native
{
    HWND window = nullptr;
    int width = 0, height = 0;
};

int HostWindow::numErrors()
{
    return 0;   // no protocol to get wrong: Windows reports failures per call
}

//==============================================================================
namespace
{
const wchar_t* registerWindowClass()
{
    static const wchar_t* name = L"VantreelTestHostWindow";
    static const bool registered = []
    {
        WNDCLASSEXW c {};
        c.cbSize = sizeof (c);
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW (nullptr);
        c.hCursor = LoadCursor (nullptr, IDC_ARROW);
        c.hbrBackground = (HBRUSH) GetStockObject (BLACK_BRUSH);
        c.lpszClassName = name;
        return RegisterClassExW (&c) != 0;
    }();

    return registered ? name : nullptr;
}
} // namespace

std::unique_ptr<HostWindow> HostWindow::open (int width, int height, std::string& whyNot)
{
    const auto* className = registerWindowClass();

    if (className == nullptr)
    {
        whyNot = "RegisterClassEx failed: " + std::to_string (GetLastError());
        return nullptr;
    }

    // Client area of exactly the editor's size.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    RECT r { 0, 0, width, height };
    AdjustWindowRect (&r, style, FALSE);

    auto window = CreateWindowExW (0, className, L"Vantreel test host", style, 0, 0, r.right - r.left,
                                   r.bottom - r.top, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);

    if (window == nullptr)
    {
        whyNot = "CreateWindowEx failed: " + std::to_string (GetLastError());
        return nullptr;
    }

    ShowWindow (window, SW_SHOWNOACTIVATE);
    UpdateWindow (window);

    std::unique_ptr<HostWindow> result (new HostWindow());
    result->native = std::make_unique<Native>();
    result->native->window = window;
    result->native->width = width;
    result->native->height = height;
    result->pumpEvents();
    return result;
}

HostWindow::~HostWindow()
{
    DestroyWindow (native->window);
    pumpEvents();
}

void* HostWindow::handle() const
{
    return native->window;
}

void HostWindow::pumpEvents()
{
    // Everything queued for this thread: the plug-in's windows, timers and
    // posted calls live here too (its message thread is the host's).
    MSG message;

    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
}

std::vector<HostWindow::Child> HostWindow::children() const
{
    std::vector<Child> result;

    for (auto child = GetWindow (native->window, GW_CHILD); child != nullptr; child = GetWindow (child, GW_HWNDNEXT))
    {
        RECT r {};
        GetWindowRect (child, &r);
        result.push_back ({ (int) (r.right - r.left), (int) (r.bottom - r.top), IsWindowVisible (child) != FALSE });
    }

    return result;
}

// The deepest window under a point of ours, which the system would route a
// real mouse event to, with the point in its coordinates; never a window of
// another test process. Null when no plug-in window is there.
static HWND deepestChildAt (HWND window, POINT& p)
{
    HWND target = window;

    for (;;)
    {
        auto child = ChildWindowFromPointEx (target, p, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);

        if (child == nullptr || child == target)
            break;

        MapWindowPoints (target, child, &p, 1);
        target = child;
    }

    return target != window ? target : nullptr;
}

bool HostWindow::click (int x, int y)
{
    POINT p { x, y };
    auto target = deepestChildAt (native->window, p);

    if (target == nullptr)
        return false;

    const auto position = MAKELPARAM (p.x, p.y);
    SendMessageW (target, WM_MOUSEMOVE, 0, position);
    SendMessageW (target, WM_LBUTTONDOWN, MK_LBUTTON, position);
    SendMessageW (target, WM_LBUTTONUP, 0, position);
    return true;
}

bool HostWindow::wheel (int x, int y, bool up)
{
    POINT p { x, y };
    auto target = deepestChildAt (native->window, p);

    if (target == nullptr)
        return false;

    // A wheel message is routed by where the cursor was when it was queued
    // (JUCE reads that position, not the message's own), so the cursor goes
    // there first and the message is posted, as the system queues a real one.
    POINT screen { x, y };
    ClientToScreen (native->window, &screen);
    SetCursorPos (screen.x, screen.y);

    PostMessageW (target, WM_MOUSEWHEEL, MAKEWPARAM (0, up ? WHEEL_DELTA : -WHEEL_DELTA), MAKELPARAM (screen.x, screen.y));
    pumpEvents();
    return true;
}

Screenshot HostWindow::capture() const
{
    // Wine's stub of the vertical-blank wait leaves JUCE 7 repainting only
    // when asked: have the whole window drawn now, as it is.
    RedrawWindow (native->window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);

    Screenshot shot;
    const int w = native->width, h = native->height;

    auto windowDC = GetDCEx (native->window, nullptr, DCX_CACHE);   // children included
    auto memoryDC = CreateCompatibleDC (windowDC);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;   // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    auto bitmap = CreateDIBSection (memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    if (bitmap != nullptr)
    {
        auto old = SelectObject (memoryDC, bitmap);
        BitBlt (memoryDC, 0, 0, w, h, windowDC, 0, 0, SRCCOPY);
        GdiFlush();

        shot.width = w;
        shot.height = h;
        const auto* pixels = static_cast<const std::uint32_t*> (bits);
        shot.pixels.assign (pixels, pixels + (std::size_t) (w * h));

        for (auto& pixel : shot.pixels)
            pixel &= 0xffffffu;

        SelectObject (memoryDC, old);
        DeleteObject (bitmap);
    }

    DeleteDC (memoryDC);
    ReleaseDC (native->window, windowDC);
    return shot;
}

} // namespace vst2host
