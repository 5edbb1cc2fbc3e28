#pragma once
// Alt+F4 asks the window that has the keyboard to close, as a window
// manager would. Where
// one runs it takes the key first and this never sees it; where none runs
// (a bare X server, Qt's VNC platform) the key still closes the window,
// through the same close request as the title bar's button.
#include <QObject>

namespace widgets {

class CloseKey : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace widgets
