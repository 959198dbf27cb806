// close-request: asks an X window to close the way a window manager's close box does, by sending
// it WM_DELETE_WINDOW. The e2e runs have no window manager, and xdotool can only destroy windows.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Passes only_if_exists as 0, so the server creates the atom if it is absent. Returns
// XCB_ATOM_NONE when no reply comes.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: close-request WINDOW-ID\n");
        return 2;
    }
    char* end = nullptr;
    // Base 0 takes hex such as 0x1a00003 as well as decimal. Trailing characters or a zero id are
    // refused with status 2.
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    if (!end || *end != '\0' || window == 0) {
        std::fprintf(stderr, "close-request: not a window id: %s\n", argv[1]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "close-request: cannot open the display\n");
        return 1;
    }
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes data32 hold the protocol atom and the timestamp in the form WM_DELETE_WINDOW
    // expects.
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = atom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With propagation off and an empty mask, the event goes to the client that created the
    // window. The checked request, with xcb_request_check, waits for the server, so a bad window
    // id becomes exit status 1.
    xcb_void_cookie_t sent = xcb_send_event_checked(
        connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    const int status = error ? 1 : 0;
    if (error) {
        std::fprintf(stderr, "close-request: window %s refused the message\n", argv[1]);
        std::free(error);
    }
    xcb_disconnect(connection);
    return status;
}
