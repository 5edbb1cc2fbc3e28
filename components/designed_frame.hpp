#pragma once
// The window frame the form description's outer sizes were made around: a
// sizeable frame of 4 pixels on each side with a 19-pixel caption, in the
// design's pixels. Less this frame, an outer size is the client area the
// design gave; a front end whose real frame differs keeps that client.
namespace components {

struct FrameSides {
    int left, top, right, bottom;
};

inline constexpr FrameSides kDesignedFrame{4, 23, 4, 4};

}  // namespace components
