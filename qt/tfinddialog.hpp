#pragma once
// A find dialog that is never shown: it holds a marker text and the find
// event, which its owner fires directly.
#include <QString>
#include <QWidget>
#include <string>

#include "components/contract.hpp"
#include "notify_event.hpp"

namespace widgets {

class TFindDialog : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString findText READ findText WRITE setFindText)
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    [[nodiscard]] QString findText() const { return findText_; }
    void setFindText(const QString& text);
    // The marker as the bytes lines are compared with.
    [[nodiscard]] const std::string& findBytes() const { return findBytes_; }

    // The find event; its owner calls it directly.
    TNotifyEvent onFind;

private:
    QString findText_;
    std::string findBytes_;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::FindDialogLike<TFindDialog, TObject>);

}  // namespace widgets
