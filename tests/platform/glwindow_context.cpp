// The GL window: context attributes, drawable size, swap interval,
// fullscreen and back, and making the window anew.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "platform/GLWindow.h"

namespace {
// Opens real windows through CGLWindow and compares what OpenGL and the window report with what
// Desc asked for. The order matters: Create, then CreateContext, and only then GL calls, which
// need a current context. ASSERT guards these steps, so a test stops at the first one that fails.
GLWindowDesc Desc(int w, int h, int bits = 32) {
    GLWindowDesc d;
    d.title = "window test";
    d.width = w;
    d.height = h;
    d.colourBits = bits;
    return d;
}
}  // namespace

TEST(GLWindow, ContextIsDoubleBufferedWithoutDepth) {
    CGLWindow win;
    ASSERT_TRUE(win.Create(Desc(640, 480))) << win.GetLastError();
    ASSERT_TRUE(win.CreateContext()) << win.GetLastError();
    // The start values are wrong answers, so a query that leaves them untouched fails its check.
    GLint depth = -1, doubleBuffer = 0, red = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffer);
    glGetIntegerv(GL_RED_BITS, &red);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(doubleBuffer, 1);
    EXPECT_EQ(red, 8);
    // Desc asks for 32 bits by default, yet 24 is the expected answer.
    EXPECT_EQ(win.GetColourBits(), 24);
    // Fixed-function drawing works: a compatibility context.
    glBegin(GL_POINTS);
    glVertex2f(0.0f, 0.0f);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    int w = 0, h = 0;
    win.GetDrawableSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_NE(win.GetNativeHandle(), nullptr);
    EXPECT_NE(win.GetWindowId(), 0u);
    // A refused swap interval (Xvfb refuses) is reported, not fatal.
    win.SetSwapInterval(1);
    win.SetSwapInterval(0);
    win.Swap();
}

TEST(GLWindow, UnusualDepthStillGivesAWindow) {
    CGLWindow win;
    ASSERT_TRUE(win.Create(Desc(320, 240, 16))) << win.GetLastError();
    // A 16-bit request need not be met exactly; it must only not prevent the context.
    EXPECT_TRUE(win.CreateContext()) << win.GetLastError();
}

TEST(GLWindow, FullscreenAndBackRestoresTheWindowSize) {
    CGLWindow win;
    ASSERT_TRUE(win.Create(Desc(500, 400))) << win.GetLastError();
    ASSERT_TRUE(win.CreateContext());
    DisplayMode mode;
    ASSERT_TRUE(CGLWindow::GetDesktopMode(0, mode));
    EXPECT_GE(CGLWindow::GetNumDisplays(), 1);
    ASSERT_TRUE(win.SetFullscreen(true)) << win.GetLastError();
    EXPECT_TRUE(win.IsFullscreen());
    ASSERT_TRUE(win.SetFullscreen(false)) << win.GetLastError();
    EXPECT_FALSE(win.IsFullscreen());
    int w = 0, h = 0;
    // Leaving fullscreen must bring back the size given to Create, not keep the desktop's.
    win.GetWindowSize(w, h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 400);
}

TEST(GLWindow, MadeAnewAfterDestroy) {
    CGLWindow win;
    for (int i = 0; i < 2; ++i) {
        // The second round is 400 wide instead of 300, with the same object used again.
        ASSERT_TRUE(win.Create(Desc(300 + 100 * i, 300))) << win.GetLastError();
        ASSERT_TRUE(win.CreateContext()) << win.GetLastError();
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char p[4] = {0, 0, 0, 0};
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // Green is at index 1 of the RGBA pixel. The read comes before any swap, so it sees what
        // was just cleared.
        EXPECT_EQ(p[1], 255);
        win.Destroy();
        EXPECT_FALSE(win.IsCreated());
        EXPECT_FALSE(win.HasContext());
    }
    EXPECT_FALSE(win.CreateContext());  // no window
}
