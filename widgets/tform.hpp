#pragma once
// A top-level form. Its Left, Top, outer Width and outer Height describe the
// whole window frame, as the user sees it, not just the client area; the
// client area is what the window manager's frame leaves.
#include <QFlags>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include "frame_watcher.hpp"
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

    [[nodiscard]] int left() const { return outer_.left(); }
    [[nodiscard]] int top() const { return outer_.top(); }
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

    // Called at every close request; a handler refuses the close by raising
    // EAbort (or any error, which is shown).
    TNotifyEvent onClose;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void requestOuterGeometry();
    void applyOuterGeometry();
    void fitToFrame();

    QRect outer_;  // the frame's geometry, as set or as last seen
    QMargins appliedMargins_;
    FrameWatcher* frameWatcher_;
    bool applying_ = false;
    Position position_ = poDesigned;
    BorderIcons borderIcons_ = BorderIcons(biSystemMenu | biMinimize | biMaximize);
};

}  // namespace widgets

Q_DECLARE_OPERATORS_FOR_FLAGS(widgets::TForm::BorderIcons)
