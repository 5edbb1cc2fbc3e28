#pragma once
// The line editor: the shared components::LineEdit (a line of bytes with an
// edit control's selection and cut) in a single-line Qt edit. It is kept
// hidden; if shown, it displays the decoded text.
#include <QLineEdit>
#include <string_view>

#include "components/contract.hpp"
#include "components/line_edit.hpp"

namespace widgets {

class TEdit : public QLineEdit, public components::ShownLineEdit<TEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    // Puts a line into the editor and shows it if the editor is on screen.
    using components::ShownLineEdit<TEdit>::setText;
    using components::LineEdit::text;

protected:
    void showEvent(QShowEvent* event) override;
    void publishLater() override;
    void publishCut(std::string_view piece) const override;

private:
    friend class components::ShownLineEdit<TEdit>;
    void showLine(std::string_view line);
};

// What the form needs of it: components/contract.hpp.
static_assert(components::LineEditLike<TEdit>);

}  // namespace widgets
