#pragma once
// Offscreen pictures of the Gameplay scene for render tests: an offscreen window joined to a running
// harness, and frames captured to PNG files in TWOFOLD_SCREENSHOT_DIR (or the working folder) for a
// person to look at.
#include "engine/render/image.h"
#include "engine/render/screenshot.h"
#include "engine/testing/test_harness.h"
#include "engine/window/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gameplay_test {

inline std::string ShotPath(const std::string& name) {
    const char* dir = std::getenv("TWOFOLD_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : ".") + "/" + name;
}

// Joins an offscreen window with these settings; false (printed) where there is no GL.
inline bool DrawOffscreen(engine::testing::Harness& h, engine::WindowSettings settings) {
    settings.surface = engine::WindowSurface::Offscreen;
    std::string error;
    if (engine::Window::Install(h.GetEngine(), settings, &error)) return true;
    std::printf("no offscreen GL: %s\n", error.c_str());
    return false;
}

// Joins an offscreen window of `width` x `height` pixels; false (printed) where there is no GL.
inline bool DrawOffscreen(engine::testing::Harness& h, int width = 540, int height = 960) {
    engine::WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.highDpi = false;
    return DrawOffscreen(h, settings);
}

// Runs one frame, captures it and writes it to `file`.
inline engine::Image CaptureShot(engine::testing::Harness& h, const std::string& file) {
    engine::Screenshot::RequestCapture();
    h.Frame();
    auto image = engine::Screenshot::TakeCapture();
    EXPECT_TRUE(image.has_value());
    if (!image) return {};
    std::string error;
    EXPECT_TRUE(image->SavePng(ShotPath(file), &error)) << error;
    return *image;
}

}  // namespace gameplay_test
