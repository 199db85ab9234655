// usage: repaint-probe WINDOW [ROUNDS]
// Makes the X window WINDOW 200 pixels narrower and then as wide as it was, ROUNDS times (3
// unless told), and measures each time how long its program takes to paint the strip it got
// back: a pixel near its right edge, halfway down, read from the screen until it shows the
// colour it had before. Prints each time in milliseconds and their median; exits 1 when a
// round sees no paint within 2 seconds, 2 when nothing can be measured.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

unsigned long pixelAt(Display *display, Window window, int x, int y) {
    const Window root = DefaultRootWindow(display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, x, y, &rootX, &rootY, &child);
    XImage *image = XGetImage(display, root, rootX, rootY, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

int widthOf(Display *display, Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    return attributes.width;
}

// Waits up to a second for the window manager to give the window the width asked for.
bool resized(Display *display, Window window, int width) {
    const auto end = Clock::now() + std::chrono::seconds(1);
    while (widthOf(display, window) != width) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: repaint-probe WINDOW [ROUNDS]\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int rounds = argc == 3 ? std::atoi(argv[2]) : 3;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "repaint-probe: no X display\n");
        return 2;
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "repaint-probe: no window %s\n", argv[1]);
        return 2;
    }
    const int width = attributes.width;
    const int height = attributes.height;
    const int x = width - 3;
    const int y = height / 2;
    const unsigned long painted = pixelAt(display, window, x, y);

    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        XResizeWindow(display, window, unsigned(width - 200), unsigned(height));
        XSync(display, False);
        if (!resized(display, window, width - 200)) {
            std::fprintf(stderr, "repaint-probe: the window was not made narrower\n");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (pixelAt(display, window, x, y) == painted) {
            std::fprintf(stderr, "repaint-probe: what shows beside the narrower window has the "
                                 "window's own colour; nothing to tell a paint by\n");
            return 2;
        }
        const auto start = Clock::now();
        XResizeWindow(display, window, unsigned(width), unsigned(height));
        XSync(display, False);
        bool seen = false;
        while (Clock::now() - start < std::chrono::seconds(2)) {
            if (pixelAt(display, window, x, y) == painted) {
                seen = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!seen) {
            std::printf("round %d: no paint within %.0f ms\n", round + 1, milliseconds);
            return 1;
        }
        std::printf("round %d: painted after %.1f ms\n", round + 1, milliseconds);
        times.push_back(milliseconds);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms\n", times[times.size() / 2]);
    XCloseDisplay(display);
    return 0;
}
