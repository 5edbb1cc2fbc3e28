#include "topendialog.hpp"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "components/default_extension.hpp"
#include "dialog_seam.hpp"
#include "text.hpp"
#include "tform.hpp"

#include <cderr.h>

namespace widgets {

std::wstring TOpenDialog::systemFilter(const std::string& filter) {
    std::wstring result = widen(filter);
    for (wchar_t& c : result) {
        if (c == L'|') c = L'\0';
    }
    result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

namespace {

// Whether a file or folder of the chosen name exists. The dialog hands over
// full paths, which past MAX_PATH the system takes only in the "\\?\" form.
bool existsOnDisk(const std::string& name) {
    std::wstring path = widen(name);
    if (path.size() >= MAX_PATH && path.rfind(L"\\\\?\\", 0) != 0)
        path = path.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + path.substr(2) : L"\\\\?\\" + path;
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string TOpenDialog::failureText(unsigned long failure) {
    switch (failure) {
    case FNERR_BUFFERTOOSMALL: return "Cannot open file: its name is longer than the open dialog can hand over";
    case FNERR_INVALIDFILENAME: return "Cannot open file: the name given is not a valid file name";
    default: {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04lX", failure);
        return std::string("Cannot open file: the open dialog failed with error ") + code;
    }
    }
}

bool TOpenDialog::execute() {
    const std::wstring filter = systemFilter(filter_);
    const std::wstring title = widen(title_);
    std::vector<wchar_t> file(kMaxFile, L'\0');
    const std::wstring start = widen(fileName_);
    if (start.size() < file.size()) std::copy(start.begin(), start.end(), file.begin());

    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner() ? owner()->handle() : nullptr;
    request.hInstance = GetModuleHandleW(nullptr);
    request.lpstrFilter = filter.c_str();
    request.nFilterIndex = DWORD(filterIndex_);
    request.lpstrFile = file.data();
    request.nMaxFile = DWORD(file.size());
    request.lpstrInitialDir = nullptr;
    request.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // No default extension for the system's dialog: Windows would add the
    // first three characters of "*.txt;*.sub", Wine the filter's first
    // extension; the shared rule below decides instead.
    request.lpstrDefExt = nullptr;
    // The Explorer style, resizable, without the read-only check box; the
    // chosen file and its folder need not exist (opening it says so).
    request.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
    const OpenFileOutcome outcome = DialogSeam::openFile(request);
    if (!outcome.chosen) {
        // Doing nothing here would look as if Start had not been pressed.
        if (outcome.failure != 0) throw std::runtime_error(failureText(outcome.failure));
        return false;
    }
    fileName_ = components::withDefaultExtension(narrow(file.data()), defaultExt_, existsOnDisk);
    filterIndex_ = int(request.nFilterIndex);
    return true;
}

}  // namespace widgets
