#pragma once
// A horizontal progress gauge with the percentage written across it in the
// inverse of what lies beneath, so it reads the same over the bar and over
// the empty background. Drawn by us; a screen reader sees a progress bar.
#include <memory>
#include <string>

#include "accessible.hpp"
#include "tcontrol.hpp"

namespace widgets {

class TGauge : public TControl, private AccessibleSource {
public:
    explicit TGauge(TForm* owner);
    ~TGauge() override;

    [[nodiscard]] int minValue() const noexcept { return minValue_; }
    void setMinValue(int value);
    [[nodiscard]] int maxValue() const noexcept { return maxValue_; }
    void setMaxValue(int value);
    [[nodiscard]] int progress() const noexcept { return progress_; }
    // Repaints at once, without the message loop, only when the whole
    // percentage changes: a run of any length paints at most 101 times.
    void setProgress(int value);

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

    // (progress - min) * 100 / (max - min), truncated; 0 when max equals min.
    [[nodiscard]] int percentDone() const noexcept;
    // What the gauge writes across itself, such as "57%".
    [[nodiscard]] std::wstring text() const;
    // How many times the gauge has painted itself.
    [[nodiscard]] int paintCount() const noexcept { return paintCount_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC target);
    void valueChanged(int oldPercent);
    void updateFont();
    [[nodiscard]] int shownPercent() const noexcept;

    // AccessibleSource
    [[nodiscard]] HWND accessibleWindow() const override { return handle(); }
    [[nodiscard]] long role(long) const override { return ROLE_SYSTEM_PROGRESSBAR; }
    [[nodiscard]] std::wstring name(long) const override { return {}; }
    [[nodiscard]] std::wstring value(long) const override { return text(); }
    [[nodiscard]] long state(long) const override;

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    TColor foreColor_ = RGB(0, 0, 0);
    TColor backColor_ = RGB(255, 255, 255);
    TColor textColor_ = RGB(0, 0, 0);
    std::wstring fontFamily_ = L"MS Sans Serif";
    int fontPixelHeight_ = 11;
    HFONT font_ = nullptr;
    int paintCount_ = 0;
    AccessibleObject accessible_{*this};
};

}  // namespace widgets
