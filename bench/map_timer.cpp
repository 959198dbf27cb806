// Start-up timer: starts a program on the X display and reports how long it took until its first
// top-level window was mapped and until something was first drawn into that window, and the
// program's peak resident memory at the map and a little later.
//
//   map_timer [--timeout SECONDS] [--settle MILLISECONDS] PROGRAM [ARGUMENTS...]
//
// Prints one line "map_ms=… paint_ms=… hwm_kb=… settled_hwm_kb=…" and kills the program.
// The clock starts right before the process is spawned. The map is the X server's MapNotify for a
// child of the root window; the paint is the first Damage event of that window after its map (the
// toolkit's first frame; -1 when none came within the settle time). VmHWM is read from
// /proc/<pid>/status right after the map and again after the settle time (default 500 ms).
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double nowMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Reads a "Name:   1234 kB" line of /proc/<pid>/status; -1 when absent.
long statusKb(pid_t pid, const char* name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

int fail(const char* message)
{
    std::fprintf(stderr, "map_timer: %s\n", message);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    double timeoutMs = 20000;
    double settleMs = 500;
    int first = 1;
    while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--timeout") == 0)
            timeoutMs = std::atof(argv[first + 1]) * 1000.0;
        else if (std::strcmp(argv[first], "--settle") == 0)
            settleMs = std::atof(argv[first + 1]);
        else
            break;
        first += 2;
    }
    if (first >= argc || std::strncmp(argv[first], "--", 2) == 0)
        return fail("usage: map_timer [--timeout SECONDS] [--settle MILLISECONDS] PROGRAM [ARGUMENTS...]");

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return fail("cannot open the X display (is DISPLAY set?)");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return fail("the X server has no Damage extension");
    free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));

    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip, so the selection is in force before the program can map anything.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = 0;
    const double started = nowMs();
    if (posix_spawnp(&pid, argv[first], &actions, nullptr, argv + first, environ) != 0)
        return fail("cannot start the program");
    posix_spawn_file_actions_destroy(&actions);

    const int fd = xcb_get_file_descriptor(connection);
    double mapped = -1;
    double painted = -1;
    long hwm = -1;
    xcb_window_t window = XCB_NONE;
    // Runs until the settle time after the map is over; the first window mapped is the one timed.
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Damage is watched from the window's creation, so no early frame can slip past.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                if (created->parent == root)
                    xcb_damage_create(
                        connection, xcb_generate_id(connection), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection);
            } else if (type == XCB_MAP_NOTIFY && mapped < 0) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == root) {
                    mapped = nowMs();
                    window = map->window;
                    hwm = statusKb(pid, "VmHWM");
                }
            } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY && mapped >= 0 && painted < 0) {
                if (reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == window)
                    painted = nowMs();
            }
            free(event);
        }
        if (xcb_connection_has_error(connection))
            return fail("lost the X display");
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return fail("the program ended before its first window had settled");
        const double now = nowMs();
        const double deadline = mapped < 0 ? started + timeoutMs : mapped + settleMs;
        if (now >= deadline) {
            if (mapped >= 0)
                break;
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return fail("no window was mapped in time");
        }
        const double left = deadline - now;
        pollfd wait { fd, POLLIN, 0 };
        poll(&wait, 1, left < 20 ? int(left) + 1 : 20);
    }

    const long settledHwm = statusKb(pid, "VmHWM");
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    xcb_disconnect(connection);
    std::printf("map_ms=%.3f paint_ms=%.3f hwm_kb=%ld settled_hwm_kb=%ld\n", mapped - started,
        painted < 0 ? -1.0 : painted - started, hwm, settledHwm);
    return 0;
}
