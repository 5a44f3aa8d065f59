// x_window_host -- a plain X window for the saver's tests, as a screensaver
// daemon would make one: a top-level window of the screen's default visual,
// mapped, its id printed in decimal on stdout. Then it takes commands on
// stdin, one a line:
//   resize WIDTH HEIGHT   resizes the window
//   destroy               destroys it (and goes on reading)
// and ends at the end of its input.
//
//   x_window_host WIDTH HEIGHT
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x_window_host WIDTH HEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x_window_host: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, std::atoi(argv[1]),
                            std::atoi(argv[2]), 0, BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "x_window_host");
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    std::printf("%lu\n", static_cast<unsigned long>(window));
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "resize") {
            unsigned width = 0, height = 0;
            words >> width >> height;
            XResizeWindow(display, window, width, height);
        } else if (command == "destroy") {
            XDestroyWindow(display, window);
        }
        XSync(display, False);
        std::printf("done %s\n", command.c_str());
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
