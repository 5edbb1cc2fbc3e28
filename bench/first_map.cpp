// Runs a program and prints how long it took, from just before exec to its
// first top-level window mapped on the X display in DISPLAY, in
// microseconds; then ends it and whatever it started.
//
//     orbelin_first_map PROGRAM [ARG...]
//
// A window manager maps its frame on the root window after the client asks
// for the map, and without one the client's own window is mapped there:
// either way the first map on the root after exec is the window appearing.
// Exits 1 when the program ends or 10 s pass with no window.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

long long nowMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// Waits for the first MapNotify on the root; the time it came, or -1.
long long waitForMap(xcb_connection_t* connection, pid_t child) {
    const long long deadline = nowMicroseconds() + 10'000'000;
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (nowMicroseconds() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) return nowMicroseconds();
        }
        if (xcb_connection_has_error(connection)) return -1;
        if (waitpid(child, nullptr, WNOHANG) == child) return -1;
        poll(&socket, 1, 20);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: orbelin_first_map PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("orbelin_first_map: cannot open the display\n", stderr);
        return 2;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected = xcb_change_window_attributes_checked(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error{xcb_request_check(connection, selected), &std::free}) {
        std::fputs("orbelin_first_map: cannot watch the root window\n", stderr);
        return 2;
    }

    const long long start = nowMicroseconds();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // so that ending it ends what it started (a tracer's program)
        execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        _exit(127);
    }
    setpgid(child, child);  // either side may run first
    const long long mapped = waitForMap(connection, child);
    kill(-child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (mapped < 0) {
        std::fprintf(stderr, "orbelin_first_map: %s mapped no window\n", argv[1]);
        return 1;
    }
    std::printf("%lld\n", mapped - start);
    return 0;
}
