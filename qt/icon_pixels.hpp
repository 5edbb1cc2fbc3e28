#pragma once
// The program's icon as raw pixels, rendered from its source at build time
// (render_icon.cpp), so that the window's icon needs no image decoder.
#include <cstdint>
#include <span>

struct IconPixels {
    int size;                     // square, in pixels
    const std::uint32_t* argb;    // size x size premultiplied ARGB words, row by row
};

// Every size, smallest first.
std::span<const IconPixels> iconPixels();
