#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

extern char** environ;

/// An X server of its own (Xvfb, no window manager) for tests that need what a desktop does to a window, such as
/// closing it: `CloseWindows` asks every window on it to close, as a window manager's close button does.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2] = {-1, -1};
        if (::pipe(fds) != 0) return;
        const std::string displayFd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "540x960x24", "-nolisten",
                              "tcp",  nullptr};
        if (posix_spawnp(&pid, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (pid > 0 && ::poll(&ready, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name = ":" + number;
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    /// ":N", or empty when Xvfb did not start.
    const std::string& display() const { return name; }

    /// Sends WM_DELETE_WINDOW to every top-level window that takes it; how many were asked.
    int CloseWindows() const {
        Display* x = XOpenDisplay(name.c_str());
        if (!x) return 0;
        const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        int asked = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                if (!TakesDelete(x, children[i], deleteWindow)) continue;
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(deleteWindow);
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(x, children[i], False, NoEventMask, &event);
                ++asked;
            }
            XFree(children);
        }
        XSync(x, False);
        XCloseDisplay(x);
        return asked;
    }

private:
    static bool TakesDelete(Display* x, Window window, Atom deleteWindow) {
        Atom* atoms = nullptr;
        int count = 0;
        bool takes = false;
        if (XGetWMProtocols(x, window, &atoms, &count)) {
            for (int i = 0; i < count; ++i) takes = takes || atoms[i] == deleteWindow;
            XFree(atoms);
        }
        return takes;
    }

    pid_t pid = -1;
    std::string name;
};
