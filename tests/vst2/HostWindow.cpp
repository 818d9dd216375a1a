#include "HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vst2host
{

namespace
{
std::atomic<int> numXErrors { 0 };

// Xlib's own handler ends the process on any protocol error. A host keeps
// running instead: JUCE sets window-manager properties through atoms that a
// bare X server without a window manager (Xvfb in CI) does not have.
int countXError (Display*, XErrorEvent*)
{
    ++numXErrors;
    return 0;
}
}

int HostWindow::numErrors()
{
    return numXErrors.load();
}

struct HostWindow::Native
{
    Display* display = nullptr;
    Window window = 0;
    int width = 0, height = 0;
};

//==============================================================================
std::unique_ptr<HostWindow> HostWindow::open (int width, int height, std::string& whyNot)
{
    const char* displayName = std::getenv ("DISPLAY");

    if (displayName == nullptr || *displayName == 0)
    {
        whyNot = "no DISPLAY set";
        return nullptr;
    }

    // As a host does before it opens anything: Xlib thread support (the
    // plug-in's own connection is used from two threads) and a handler.
    static const bool initialised = []
    {
        const bool threads = XInitThreads() != 0;   // before any other Xlib call
        XSetErrorHandler (countXError);
        return threads;
    }();

    if (! initialised)
    {
        whyNot = "XInitThreads failed";
        return nullptr;
    }

    // An X server without -noreset resets when its last client leaves (as
    // the previous test's did) and refuses connections meanwhile.
    Display* display = nullptr;

    for (int attempt = 0; attempt < 50 && display == nullptr; ++attempt)
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    if (display == nullptr)
    {
        whyNot = std::string ("cannot open display ") + displayName;
        return nullptr;
    }

    std::unique_ptr<HostWindow> result (new HostWindow());
    result->native = std::make_unique<Native>();
    auto& n = *result->native;
    n.display = display;
    n.width = width;
    n.height = height;

    const int screen = DefaultScreen (display);
    n.window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0,
                                    (unsigned) width, (unsigned) height, 0,
                                    BlackPixel (display, screen), BlackPixel (display, screen));
    XStoreName (display, n.window, "Vantreel editor test");
    XSelectInput (display, n.window, StructureNotifyMask | ExposureMask);

    // Off-screen storage of its own, so that a capture shows this window's
    // content even where another test's window lies on top of it.
    int compositeEvent = 0, compositeError = 0;

    if (! XCompositeQueryExtension (display, &compositeEvent, &compositeError))
    {
        whyNot = "no Composite extension on the X server";
        return nullptr;
    }

    XCompositeRedirectWindow (display, n.window, CompositeRedirectAutomatic);
    XMapWindow (display, n.window);

    // A host shows its window before it asks the plug-in to fill it.
    for (;;)
    {
        XEvent event;
        XNextEvent (display, &event);

        if (event.type == MapNotify && event.xmap.window == n.window)
            break;
    }

    return result;
}

HostWindow::~HostWindow()
{
    XDestroyWindow (native->display, native->window);
    XCloseDisplay (native->display);
}

void* HostWindow::handle() const
{
    return reinterpret_cast<void*> (native->window);
}

void HostWindow::pumpEvents()
{
    XSync (native->display, False);

    while (XPending (native->display) > 0)
    {
        XEvent event;
        XNextEvent (native->display, &event);
    }
}

std::vector<HostWindow::Child> HostWindow::children() const
{
    std::vector<Child> result;
    Window root = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;

    if (XQueryTree (native->display, native->window, &root, &parent, &list, &count) == 0)
        return result;

    for (unsigned i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (native->display, list[i], &attributes) != 0)
            result.push_back ({ attributes.width, attributes.height, attributes.map_state == IsViewable });
    }

    if (list != nullptr)
        XFree (list);

    return result;
}

namespace
{
// Event times a little apart, so that two clicks never make a double click
// and two wheel steps never count as one.
Time nextEventTime()
{
    static Time time = 100000;
    time += 1000;
    return time;
}
}

bool HostWindow::findTarget (int x, int y, Target& result) const
{
    auto* display = native->display;

    // The deepest window under the point: where the X server would deliver
    // a real event. Sent to it directly, the event cannot land in another
    // test's window that happens to lie on top.
    Window target = native->window;
    int localX = x, localY = y;

    for (;;)
    {
        Window child = 0, unused = 0;
        int childX = 0, childY = 0;
        XTranslateCoordinates (display, target, target, localX, localY, &childX, &childY, &child);

        if (child == 0)
            break;

        XTranslateCoordinates (display, target, child, localX, localY, &childX, &childY, &unused);
        target = child;
        localX = childX;
        localY = childY;
    }

    if (target == native->window)
        return false;

    Window unused = 0;
    result.window = target;
    result.x = localX;
    result.y = localY;
    XTranslateCoordinates (display, native->window, DefaultRootWindow (display), x, y, &result.rootX, &result.rootY,
                           &unused);
    return true;
}

bool HostWindow::sendButton (int x, int y, unsigned button)
{
    Target target;

    if (! findTarget (x, y, target))
        return false;

    auto* display = native->display;
    auto time = nextEventTime();

    for (int type : { MotionNotify, ButtonPress, ButtonRelease })
    {
        XEvent event {};

        if (type == MotionNotify)
        {
            auto& m = event.xmotion;
            m.type = MotionNotify;
            m.display = display;
            m.window = target.window;
            m.root = DefaultRootWindow (display);
            m.time = time;
            m.x = target.x;
            m.y = target.y;
            m.x_root = target.rootX;
            m.y_root = target.rootY;
            m.same_screen = True;
            XSendEvent (display, target.window, True, PointerMotionMask, &event);
        }
        else
        {
            auto& b = event.xbutton;
            b.type = type;
            b.display = display;
            b.window = target.window;
            b.root = DefaultRootWindow (display);
            b.time = ++time;
            b.x = target.x;
            b.y = target.y;
            b.x_root = target.rootX;
            b.y_root = target.rootY;
            b.button = button;
            b.state = type == ButtonRelease && button == Button1 ? Button1Mask : 0;
            b.same_screen = True;
            XSendEvent (display, target.window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }

        XSync (display, False);
    }

    return true;
}

bool HostWindow::click (int x, int y)
{
    return sendButton (x, y, Button1);
}

bool HostWindow::wheel (int x, int y, bool up)
{
    return sendButton (x, y, up ? Button4 : Button5);
}

Screenshot HostWindow::capture() const
{
    Screenshot shot;
    XSync (native->display, False);
    auto* image = XGetImage (native->display, native->window, 0, 0, (unsigned) native->width,
                             (unsigned) native->height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return shot;

    shot.width = native->width;
    shot.height = native->height;
    shot.pixels.reserve ((std::size_t) (shot.width * shot.height));

    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            shot.pixels.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xffffffu);

    XDestroyImage (image);
    return shot;
}

} // namespace vst2host
