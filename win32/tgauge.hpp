#pragma once
// A horizontal progress gauge with the percentage written across it in the
// inverse of what lies beneath, so it reads the same over the bar and over
// the empty background. Drawn by us; a screen reader sees a progress bar.
#include <memory>
#include <string>

#include "components/contract.hpp"
#include "accessible.hpp"
#include "components/repainting_gauge.hpp"
#include "tcontrol.hpp"

namespace widgets {

class TGauge : public TControl, public components::RepaintingGauge<TGauge>, private AccessibleSource {
public:
    explicit TGauge(ComponentOwner* owner);
    ~TGauge() override;

    void setForeColor(TColor color);
    void setBackColor(TColor color);
    // The colour the text shows in over white; elsewhere it inverts what is
    // beneath it (exactly so for the default, black).
    void setTextColor(TColor color);
    void setFontFamily(const std::string& family);
    // In the design's pixels (96 DPI), drawn scaled to the form's DPI.
    void setFontPixelHeight(int pixels);
    [[nodiscard]] HFONT font() const noexcept { return font_; }
    void dpiChanged() override;

    // What the gauge writes across itself, such as "57%".
    [[nodiscard]] std::wstring text() const;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC target);
    friend class components::RepaintingGauge<TGauge>;
    // Repaints at once, without the message loop, and tells a screen reader.
    void showChange();
    void updateFont();

    // AccessibleSource
    [[nodiscard]] HWND accessibleWindow() const override { return handle(); }
    [[nodiscard]] long role(long) const override { return ROLE_SYSTEM_PROGRESSBAR; }
    [[nodiscard]] std::wstring name(long) const override { return {}; }
    [[nodiscard]] std::wstring value(long) const override { return text(); }
    [[nodiscard]] long state(long) const override;

    TColor foreColor_ = RGB(0, 0, 0);
    TColor backColor_ = RGB(255, 255, 255);
    TColor textColor_ = RGB(0, 0, 0);
    std::wstring fontFamily_ = L"MS Sans Serif";
    int fontPixelHeight_ = 11;
    HFONT font_ = nullptr;
    AccessibleObject accessible_{*this};
};

// What the form needs of it: components/contract.hpp.
static_assert(components::GaugeLike<TGauge>);

}  // namespace widgets
