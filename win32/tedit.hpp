#pragma once
// The line editor: the shared components::LineEdit (a line of bytes with an
// edit control's selection and cut) in a hidden single-line edit control.
#include <string_view>

#include "components/contract.hpp"
#include "components/line_edit.hpp"
#include "tcontrol.hpp"

namespace widgets {

class TEdit : public TControl, public components::ShownLineEdit<TEdit> {
public:
    explicit TEdit(ComponentOwner* owner);
    ~TEdit() override;

    // Puts a line into the editor and shows it if the editor is on screen.
    using components::ShownLineEdit<TEdit>::setText;
    void setVisible(bool visible) override;

protected:
    void created() override;
    void publishLater() override;
    void publishCut(std::string_view piece) const override;

private:
    friend class components::ShownLineEdit<TEdit>;
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    void showLine(std::string_view line);

    bool shown_ = true;  // as created; changed only through setVisible
};

// What the form needs of it: components/contract.hpp.
static_assert(components::LineEditLike<TEdit>);

}  // namespace widgets
