#include "topendialog.hpp"

#include <vector>

#include "default_extension.hpp"
#include "dialog_seam.hpp"
#include "text.hpp"
#include "tform.hpp"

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
    if (!DialogSeam::openFile(request)) return false;
    fileName_ = withDefaultExtension(narrow(file.data()), defaultExt_, [](const std::string& name) {
        return GetFileAttributesW(widen(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    filterIndex_ = int(request.nFilterIndex);
    return true;
}

}  // namespace widgets
