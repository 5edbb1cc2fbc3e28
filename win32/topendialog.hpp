#pragma once
// The open-file dialog component: the system's common dialog in its
// Explorer style. It keeps its settings, the chosen name and the chosen
// filter between uses.
#include <string>

#include "components/contract.hpp"
#include "tcontrol.hpp"

namespace widgets {

class TOpenDialog : public TComponent {
public:
    // The file-name buffer the dialog gets, in characters, terminator
    // included: the longest path Windows allows, so that a file deep in
    // folders can be chosen.
    static constexpr int kMaxFile = 32767;

    explicit TOpenDialog(ComponentOwner* owner) : TComponent(owner) {}

    // Shows the dialog, modal over the program's windows. True when the user
    // chose a file; fileName() is then its full path (UTF-8), a name typed
    // without an extension completed by withDefaultExtension. On cancel
    // nothing changes. When the system's dialog fails to hand over a name
    // (one it cannot return, say), nothing changes either, and the error
    // thrown says why, for the error box.
    bool execute();

    // The error box's text for the system's reason (CommDlgExtendedError)
    // when the dialog could not hand over a name.
    static std::string failureText(unsigned long failure);

    void setTitle(const std::string& title) { title_ = title; }
    // Pairs of name and patterns separated by '|': "Text|*.txt;*.sub|All|*.*".
    void setFilter(const std::string& filter) { filter_ = filter; }
    [[nodiscard]] const std::string& defaultExt() const noexcept { return defaultExt_; }
    void setDefaultExt(const std::string& ext) { defaultExt_ = ext; }
    [[nodiscard]] const std::string& fileName() const noexcept { return fileName_; }
    void setFileName(const std::string& name) { fileName_ = name; }

    // The filter in the system's form: each '|' a NUL, ending in two NULs.
    static std::wstring systemFilter(const std::string& filter);

private:
    std::string title_;
    std::string filter_;
    std::string defaultExt_;
    std::string fileName_;
    int filterIndex_ = 1;  // the filter chosen last, 1-based as the system counts them
};

// What the form needs of it: components/contract.hpp.
static_assert(components::OpenDialogLike<TOpenDialog>);

}  // namespace widgets
