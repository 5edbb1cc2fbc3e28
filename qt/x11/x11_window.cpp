#include "x11_window.hpp"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>

namespace widgets::x11 {

namespace {

// How long a window may wait, once, for the window manager to name its frame.
constexpr std::chrono::milliseconds frameAnswerWait{500};

xcb_connection_t* connection() {
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    static QHash<QByteArray, xcb_atom_t> known;
    const QByteArray key(name);
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(key.size()), name), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (value != XCB_ATOM_NONE) known.insert(key, value);
    return value;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_window_t idOf(const QWidget* window) {
    return window && window->testAttribute(Qt::WA_WState_Created) ? xcb_window_t(window->winId()) : xcb_window_t(XCB_WINDOW_NONE);
}

// The 32-bit values of a property, empty when it is missing or of another type.
std::vector<std::uint32_t> property32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    auto reply = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr));
    if (!reply || reply->type != type || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<QMargins> extentsOn(xcb_connection_t* c, xcb_window_t w) {
    const auto v = property32(c, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (v.size() != 4) return std::nullopt;
    // Left, right, top, bottom.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

// A manager that has ended may leave its properties on the root window
// behind, so its check window must still exist and point at itself.
bool managerRuns(xcb_connection_t* c) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto onRoot = property32(c, rootOf(c), check, XCB_ATOM_WINDOW);
    if (onRoot.size() != 1) return false;
    const auto onCheck = property32(c, onRoot[0], check, XCB_ATOM_WINDOW);
    return onCheck.size() == 1 && onCheck[0] == onRoot[0];
}

// A window manager runs, and it says it answers frame requests.
bool managerAnswersFrameRequests(xcb_connection_t* c) {
    if (!managerRuns(c)) return false;
    const xcb_window_t root = rootOf(c);
    const auto supported = property32(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return std::find(supported.begin(), supported.end(), atom(c, "_NET_REQUEST_FRAME_EXTENTS")) != supported.end();
}

// Waits on a connection of its own for the frame extents of `w` to be set:
// Qt's connection hands its events to Qt alone.
std::optional<QMargins> awaitExtents(xcb_window_t w) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const auto closer = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(c, &xcb_disconnect);
    if (xcb_connection_has_error(c)) return std::nullopt;
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = w;
    request.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);

    const auto deadline = std::chrono::steady_clock::now() + frameAnswerWait;
    for (;;) {
        while (auto event = owned(xcb_poll_for_event(c))) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notify->window == w && notify->atom == extents) return extentsOn(c, w);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c)) return std::nullopt;
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
}

}  // namespace

bool available() { return connection() != nullptr; }

bool windowManagerRuns() {
    xcb_connection_t* c = connection();
    return c && managerRuns(c);
}

std::optional<QMargins> frameExtents(const QWidget* window) {
    xcb_connection_t* c = connection();
    const xcb_window_t w = idOf(window);
    if (!c || w == XCB_WINDOW_NONE) return std::nullopt;
    return extentsOn(c, w);
}

std::optional<QMargins> requestFrameExtents(QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window->isWindow()) return std::nullopt;
    const xcb_window_t w = xcb_window_t(window->winId());  // creates the window, unmapped
    if (auto known = extentsOn(c, w)) return known;
    if (!managerAnswersFrameRequests(c)) return std::nullopt;
    xcb_flush(c);  // the window must exist on the server for the other connection
    return awaitExtents(w);
}

std::optional<QRect> clientGeometry(const QWidget* window) {
    xcb_connection_t* c = connection();
    const xcb_window_t w = idOf(window);
    if (!c || w == XCB_WINDOW_NONE) return std::nullopt;
    auto size = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    auto origin = owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, rootOf(c), 0, 0), nullptr));
    if (!size || !origin) return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, size->width, size->height);
}

bool viewable(const QWidget* window) {
    xcb_connection_t* c = connection();
    const xcb_window_t w = idOf(window);
    if (!c || w == XCB_WINDOW_NONE) return false;
    auto reply = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<QSize> screenSize() {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    // The connection's setup: no request to the server.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

bool maximizedOrFullScreen(const QWidget* window) {
    xcb_connection_t* c = connection();
    const xcb_window_t w = idOf(window);
    if (!c || w == XCB_WINDOW_NONE) return false;
    const auto states = property32(c, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
    const xcb_atom_t enlarged[] = {atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                   atom(c, "_NET_WM_STATE_FULLSCREEN")};
    return std::any_of(states.begin(), states.end(), [&](std::uint32_t s) {
        return std::find(std::begin(enlarged), std::end(enlarged), s) != std::end(enlarged);
    });
}

namespace {

// The name the running window manager gives itself, empty when none runs.
QByteArray managerName(xcb_connection_t* c) {
    if (!managerRuns(c)) return {};
    const auto check = property32(c, rootOf(c), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    auto reply = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, check[0], atom(c, "_NET_WM_NAME"), utf8, 0, 64),
                                              nullptr));
    if (!reply || reply->type != utf8 || reply->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get())};
}

// Whether the window's Motif hints, as Qt set them, leave out maximize.
bool withholdsMaximize(xcb_connection_t* c, xcb_window_t w) {
    constexpr std::uint32_t functionsGiven = 1u << 0, allFunctions = 1u << 0, maximizeFunction = 1u << 4;
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
    const auto hints = property32(c, w, motif, motif);
    return hints.size() >= 2 && (hints[0] & functionsGiven) && !(hints[1] & (allFunctions | maximizeFunction));
}

// KWin ignores the Motif hints' maximize and offers it to every window the
// user can resize, through a title-bar button that would do nothing here:
// only a fixed size withholds it.
bool sizeMustBeFixed(xcb_connection_t* c, xcb_window_t w) {
    return withholdsMaximize(c, w) && managerName(c) == "KWin";
}

}  // namespace

QSize smallestClient(const QMargins& frame) {
    xcb_connection_t* c = connection();
    if (!c || managerName(c) != "KWin") return {};
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

namespace {

// Qt's size hints, amended. Scaled, Qt asks the window manager to size the
// window in steps of one logical pixel, two device pixels at 1.5: it would
// round the exact client area asked for below to an even size. The window
// takes any size instead; or, where maximize can be withheld no other way,
// only `size`.
void amendSizeHints(xcb_connection_t* c, xcb_window_t w, const QSize& size) {
    constexpr std::uint32_t minimumGiven = 1u << 4, maximumGiven = 1u << 5, resizeIncrementGiven = 1u << 6;
    constexpr std::size_t fields = 18, minimum = 5, maximum = 7;
    const xcb_atom_t hints = XCB_ATOM_WM_NORMAL_HINTS;
    auto values = property32(c, w, hints, XCB_ATOM_WM_SIZE_HINTS);
    const auto before = values;
    const bool fixed = sizeMustBeFixed(c, w);
    if (values.empty() && !fixed) return;
    values.resize(std::max(values.size(), fields), 0);
    values[0] &= ~resizeIncrementGiven;
    if (fixed) {
        values[0] |= minimumGiven | maximumGiven;
        values[minimum] = values[maximum] = std::uint32_t(size.width());
        values[minimum + 1] = values[maximum + 1] = std::uint32_t(size.height());
    }
    if (values == before) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, hints, XCB_ATOM_WM_SIZE_HINTS, 32, std::uint32_t(values.size()),
                        values.data());
}

}  // namespace

void configure(QWidget* window, const QRect& client) {
    xcb_connection_t* c = connection();
    const xcb_window_t w = idOf(window);
    if (!c || w == XCB_WINDOW_NONE) return;
    amendSizeHints(c, w, QSize(std::max(1, client.width()), std::max(1, client.height())));
    const std::int32_t values[] = {client.x(), client.y(), std::max(1, client.width()), std::max(1, client.height())};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

class WindowEvents::Filter : public QAbstractNativeEventFilter {
public:
    explicit Filter(WindowEvents* events) : events_(events) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_CONFIGURE_NOTIFY:
                emit events_->changed(reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window);
                break;
            case XCB_MAP_NOTIFY:
                emit events_->changed(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
                break;
            case XCB_EXPOSE:
                if (reinterpret_cast<const xcb_expose_event_t*>(event)->count == 0) {
                    emit events_->changed(reinterpret_cast<const xcb_expose_event_t*>(event)->window);
                }
                break;
            case XCB_PROPERTY_NOTIFY: {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (notify->atom == atom(connection(), "_NET_FRAME_EXTENTS") ||
                    notify->atom == atom(connection(), "_NET_WM_STATE")) {
                    emit events_->changed(notify->window);
                }
                break;
            }
            default:
                break;
        }
        return false;
    }

private:
    WindowEvents* events_;
};

WindowEvents::WindowEvents(QObject* parent) : QObject(parent), filter_(std::make_unique<Filter>(this)) {
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
}

WindowEvents::~WindowEvents() {
    if (auto* application = QCoreApplication::instance()) application->removeNativeEventFilter(filter_.get());
}

WindowEvents* WindowEvents::instance() {
    // The application owns it: events may come until the application ends.
    static QPointer<WindowEvents> events;
    if (!events && available()) events = new WindowEvents(QCoreApplication::instance());
    return events;
}

}  // namespace widgets::x11
