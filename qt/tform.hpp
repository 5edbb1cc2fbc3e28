#pragma once
// A top-level form. Its Left and Top place the whole window frame, as the
// user sees it. Its outer Width and Height were designed around a frame of
// 4 pixels on each side with a 19-pixel caption: where the window manager's
// frame is no thicker, they are the frame's size and the client area is
// what the frame leaves; where it is thicker, the client area keeps the
// size the design gave it and the frame grows around it.
//
// Scaled (QT_SCALE_FACTOR), Left, Top and the client area are in Qt's
// logical pixels, but window managers draw their frames in device pixels,
// unscaled: so the designed frame is one of device pixels too, and the
// outer size shrinks with it (at 2, 349 x 35.5 logical pixels around the
// same 345 x 22 client) instead of leaving a band under the row.
//
// A place whose frame would not lie wholly inside the screen's work area is
// moved inside it, the least it takes (inside_work_area.hpp).
#include <QFlags>
#include <QMargins>
#include <QRect>
#include <QWidget>
#include <string>

#include "components/contract.hpp"
#include "components/designed_frame.hpp"
#include "frame_placer.hpp"
#include "notify_event.hpp"

namespace widgets {

class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int outerWidth READ outerWidth WRITE setOuterWidth)
    Q_PROPERTY(int outerHeight READ outerHeight WRITE setOuterHeight)
    Q_PROPERTY(Position position READ position WRITE setPosition)
    Q_PROPERTY(BorderIcons borderIcons READ borderIcons WRITE setBorderIcons)
    Q_PROPERTY(int fontPixelHeight READ fontPixelHeight WRITE setFontPixelHeight)

public:
    enum Position { poDesigned, poScreenCenter };
    Q_ENUM(Position)
    enum BorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4 };
    Q_DECLARE_FLAGS(BorderIcons, BorderIcon)
    Q_FLAG(BorderIcons)

    explicit TForm(QWidget* parent = nullptr);

    [[nodiscard]] QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    void setCaption(const std::string& utf8) { setCaption(QString::fromStdString(utf8)); }

    [[nodiscard]] int left() const { return outer_.left(); }
    [[nodiscard]] int top() const { return outer_.top(); }
    // As set, or as the user left them.
    [[nodiscard]] int outerWidth() const { return outer_.width(); }
    [[nodiscard]] int outerHeight() const { return outer_.height(); }
    // Each takes effect at once, in screen coordinates.
    void setLeft(int left);
    void setTop(int top);
    void setOuterWidth(int width);
    void setOuterHeight(int height);

    [[nodiscard]] Position position() const { return position_; }
    void setPosition(Position position) { position_ = position; }
    [[nodiscard]] BorderIcons borderIcons() const { return borderIcons_; }
    void setBorderIcons(BorderIcons icons);
    [[nodiscard]] int fontPixelHeight() const;
    void setFontPixelHeight(int pixels);

    // The frame the form's sizes were designed around, in device pixels.
    static constexpr QMargins designedFrame{components::kDesignedFrame.left, components::kDesignedFrame.top,
                                            components::kDesignedFrame.right, components::kDesignedFrame.bottom};
    // The client area, in device pixels, for a designed outer geometry
    // `outer` (position in logical pixels) inside a real `frame` (device
    // pixels) at a device pixel ratio of `scale`.
    static QRect clientFor(const QRect& outer, const QMargins& frame, qreal scale = 1);
    // The designed outer geometry, by the same rule, of a client area.
    static QRect outerFor(const QRect& client, const QMargins& frame, qreal scale = 1);

    // Called at every close request; a handler refuses the close by raising
    // EAbort (or any error, which is shown).
    TNotifyEvent onClose;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void requestOuterGeometry();
    void keepUsersGeometry();
    QRect targetClient(const QMargins& frame);
    static bool noWindowManager();

    // The frame's position (logical pixels) and the designed outer size, as
    // set or as the user left them.
    QRect outer_;
    FramePlacer* placer_;
    bool applying_ = false;
    bool centring_ = false;  // first showing: centred by the frame, once the frame is known
    Position position_ = poDesigned;
    BorderIcons borderIcons_ = BorderIcons(biSystemMenu | biMinimize | biMaximize);
};

// What the form needs of it: components/contract.hpp.
static_assert(components::FormLike<TForm, TObject>);

}  // namespace widgets

Q_DECLARE_OPERATORS_FOR_FLAGS(widgets::TForm::BorderIcons)
