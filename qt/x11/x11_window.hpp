#pragma once
// What the program asks of an X11 window manager directly, past Qt: the
// frame it gives a window, asked for before the window is shown, the
// window's geometry as the X server has it now, and the events that tell
// when either changes. Everything here is a no-op away from X11.
// Frames, positions and sizes are in device pixels, as the X server has
// them, never in Qt's logical pixels: a scale factor does not reach them.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>

class QWidget;

namespace widgets::x11 {

// True when the program runs on an X server (Qt's xcb platform).
bool available();

// True when a window manager that follows the common conventions (EWMH) runs.
bool windowManagerRuns();

// The frame the window manager has announced for `window` (_NET_FRAME_EXTENTS),
// or nothing while it has announced none.
std::optional<QMargins> frameExtents(const QWidget* window);

// Asks the window manager which frame it will give `window`, which is
// created but not yet shown, and waits for its answer a short while.
// Nothing when no window manager answers.
std::optional<QMargins> requestFrameExtents(QWidget* window);

// The client area of `window` in screen coordinates, as the X server has it.
std::optional<QRect> clientGeometry(const QWidget* window);

// Whether `window` is mapped and shown by the server, so that a window
// manager, if one runs, has framed and placed it.
bool viewable(const QWidget* window);

// Whether the window manager holds `window` maximized in either direction,
// or full screen.
bool maximizedOrFullScreen(const QWidget* window);

// The size of the X server's screen (its root window), in device pixels;
// nothing away from X11.
std::optional<QSize> screenSize();

// The smallest client area the window manager allows inside `frame`: KWin
// keeps a client at least as large as its frame is thick.
QSize smallestClient(const QMargins& frame);

// Asks for `window`'s client area directly, whatever Qt believes it is.
// Where the window withholds maximize and the window manager offers it to
// every window that can be resized (KWin), the size is fixed as well.
void configure(QWidget* window, const QRect& client);

// Reports the X events after which a window's geometry or frame may differ.
class WindowEvents : public QObject {
    Q_OBJECT
public:
    // The one instance, created on first use; nullptr away from X11.
    static WindowEvents* instance();

signals:
    // The window was mapped, moved, resized or exposed, or its frame or its
    // state (maximized or not) changed.
    void changed(quintptr window);

public:
    ~WindowEvents() override;

private:
    explicit WindowEvents(QObject* parent);
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace widgets::x11
