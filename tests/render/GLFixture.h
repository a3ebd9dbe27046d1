// A real window, GL context, device and renderer for tests that draw
// (under Xvfb with Mesa). Pixels are read back before the buffer swap.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/GLWindow.h"
#include "render/GLBlobRenderer.h"
#include "render/RenderDevice.h"

// Opens a GL window for a drawing test, gives it a device and a renderer, and reads single pixels
// back for comparison with an expected colour. SetUp runs Open at 800 by 600, and a failed Open
// ends the test before its body. A test then calls Begin2DFrame, draws, and checks with ReadPixel
// and Near before any swap.
struct Pixel {
    int r, g, b;
};

// GL counts y from the bottom row of the view. Alpha is read but dropped.
inline Pixel ReadPixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Pixel{p[0], p[1], p[2]};
}

// The tolerance is inclusive per channel: with 3, a red of 128 matches 125 but 129 doesn't.
inline bool Near(const Pixel& p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

class GLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Open(800, 600)); }
    void TearDown() override { Close(); }

    // Reports through ADD_FAILURE because the ASSERT macros can't be used in a function that
    // returns bool.
    bool Open(int w, int h) {
        GLWindowDesc desc;
        desc.title = "render test";
        desc.width = w;
        desc.height = h;
        desc.resizable = false;
        window.reset(new CGLWindow);
        if (!window->Create(desc)) {
            ADD_FAILURE() << "window: " << window->GetLastError();
            return false;
        }
        device.reset(new GLRenderDevice);
        if (!device->Init(window.get(), 32)) {
            ADD_FAILURE() << "context: " << window->GetLastError();
            return false;
        }
        int dw = 0, dh = 0;
        window->GetDrawableSize(dw, dh);
        device->SetViewSize(dw, dh);
        // Close keeps the renderer, so a second Open reuses it and Init runs again for the new
        // context.
        if (!renderer) renderer.reset(new GLBlobRenderer);
        renderer->Init();
        return true;
    }

    void Close() {
        // Deinit takes the window, so the device has to go first.
        if (device) device->Deinit(window.get());
        device.reset();
        window.reset();
    }

    // Pixel projection over the whole view, blending as the game sets it.
    void Begin2DFrame(float r = 0.0f, float g = 0.0f, float b = 0.0f) {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->SetOrtho(0.0f, static_cast<float>(device->GetViewWidth()), 0.0f,
                           static_cast<float>(device->GetViewHeight()), -1.0f, 1.0f);
    }

    std::unique_ptr<CGLWindow> window;
    std::unique_ptr<GLRenderDevice> device;
    std::unique_ptr<GLBlobRenderer> renderer;
};
