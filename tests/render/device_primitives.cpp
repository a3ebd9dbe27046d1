// Render device and the GL primitive layer on a real context: view size
// rules, primitives read back, matrices, 2D passes and frame capture.
#include <GL/gl.h>

#include "GLFixture.h"
#include "core/Image.h"
#include "render/Batcher.h"

// Checks the view-size rules of the render device and the renderer's drawing calls by reading back
// what GL holds: pixels from the frame buffer, matrices and scales from its state. The plain
// RenderDevice tests build a bare device and need no context, while the DevicePrimitives tests
// take device and renderer from the GLTest fixture. Tests that draw begin a 2D frame, issue their
// primitives and call glFinish before they read the result.
TEST(RenderDevice, ViewSizeIsEvenAndAtLeast800By600) {
    struct Case {
        int w, h, vw, vh, sw, sh;
    };
    // Odd sizes are rounded down to even first, then raised to the minimum, and the shortfall is
    // counted from the rounded size: 481 becomes 480 and lacks 120, not 119; 599 becomes 598 and
    // lacks 2.
    const Case cases[] = {
        {1023, 767, 1022, 766, 0, 0},
        {640, 481, 800, 600, 160, 120},
        {800, 600, 800, 600, 0, 0},
        {801, 599, 800, 600, 0, 2},
        {0, 0, 800, 600, 800, 600},
    };
    // One device serves all cases, so a shortfall must be replaced on each call: the 800 x 600 row
    // expects 0 right after 160 and 120.
    GLRenderDevice device;
    for (const Case& c : cases) {
        device.SetViewSize(c.w, c.h);
        EXPECT_EQ(device.GetViewWidth(), c.vw) << c.w;
        EXPECT_EQ(device.GetViewHeight(), c.vh) << c.h;
        EXPECT_EQ(device.GetWidthShortfall(), c.sw) << c.w;
        EXPECT_EQ(device.GetHeightShortfall(), c.sh) << c.h;
    }
}

TEST(RenderDevice, NoDeviceMeansNoViewSize) {
    GLBlobRenderer renderer;
    {
        // The device registers itself while it lives; leaving this scope must clear the global
        // pointer, or the renderer would ask a destroyed object for its size.
        GLRenderDevice device;
        device.SetViewSize(1024, 768);
        ASSERT_EQ(GetRenderDevice(), &device);
        int w = 0, h = 0;
        renderer.GetViewSize(w, h);
        EXPECT_EQ(w, 1024);
    }
    EXPECT_EQ(GetRenderDevice(), nullptr);
    // Starting from 5 shows that GetViewSize writes zeros instead of leaving its arguments
    // untouched.
    int w = 5, h = 5;
    renderer.GetViewSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(RenderDevice, InitWithoutWindowFails) {
    GLRenderDevice device;
    EXPECT_FALSE(device.Init(nullptr, 32));
    EXPECT_FALSE(device.IsInitialised());
}

using DevicePrimitives = GLTest;

TEST_F(DevicePrimitives, VSyncIsStoredEvenWhereTheDriverRefuses) {
    EXPECT_FALSE(device->GetVSync());  // Init leaves it 0 with interval 0
    device->SetVSync(false);
    EXPECT_FALSE(device->GetVSync());
    // The getter reports the setting that was asked for, which need not be what the driver does.
    device->SetVSync(true);
    EXPECT_TRUE(device->GetVSync());
}

TEST_F(DevicePrimitives, KnownSceneReadsBack) {
    Begin2DFrame();
    renderer->DisableTexturing();
    renderer->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    renderer->DrawRect(100.0f, 200.0f, 100.0f, 200.0f, false);
    renderer->SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    renderer->DrawQuad(300, 300, 400, 300, 400, 400, 300, 400, false);
    renderer->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    // The half-pixel corner puts the left edge through the centres of pixel column 500, so a thin
    // line lights exactly the column read below.
    renderer->DrawRectOutline(500.5f, 100.5f, 50.0f, 50.0f);
    glFinish();
    EXPECT_TRUE(Near(ReadPixel(150, 150), 255, 0, 0)) << ReadPixel(150, 150);
    EXPECT_TRUE(Near(ReadPixel(350, 350), 0, 0, 255)) << ReadPixel(350, 350);
    EXPECT_TRUE(Near(ReadPixel(50, 50), 0, 0, 0)) << ReadPixel(50, 50);
    EXPECT_TRUE(Near(ReadPixel(500, 125), 0, 255, 0)) << ReadPixel(500, 125);  // outline edge
    EXPECT_TRUE(Near(ReadPixel(525, 125), 0, 0, 0)) << ReadPixel(525, 125);    // not filled
}

TEST_F(DevicePrimitives, IndexOneBeginsALineStrip) {
    Begin2DFrame();
    renderer->DisableTexturing();
    renderer->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    renderer->SetLineWidth(1.0f);
    // Separate lines would pair a with b and drop c, which has no partner.
    const float a[3] = {10.5f, 10.5f, 0.0f}, b[3] = {100.5f, 10.5f, 0.0f}, c[3] = {100.5f, 100.5f, 0.0f};
    renderer->Begin(RP_LINE_STRIP);
    renderer->Vertex(a);
    renderer->Vertex(b);
    renderer->Vertex(c);
    renderer->End();
    glFinish();
    EXPECT_TRUE(Near(ReadPixel(50, 10), 255, 255, 255));
    // The second segment exists only for a strip, not for separate lines.
    EXPECT_TRUE(Near(ReadPixel(100, 55), 255, 255, 255)) << ReadPixel(100, 55);
}

TEST_F(DevicePrimitives, RotateTakesTheAngleLast) {
    renderer->MatrixMode(RM_MODELVIEW);
    renderer->LoadIdentity();
    // The axis comes first here, unlike glRotatef, which takes the angle first.
    renderer->Rotate(0.0f, 0.0f, 1.0f, 90.0f);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // GL returns matrices column by column, so m[0] and m[1] are the image of the x axis, (cos 90,
    // sin 90) = (0, 1), and m[4] is -sin 90.
    EXPECT_NEAR(m[0], 0.0f, 1e-6);
    EXPECT_NEAR(m[1], 1.0f, 1e-6);   // x axis turned onto y
    EXPECT_NEAR(m[4], -1.0f, 1e-6);
    renderer->LoadIdentity();
}

TEST_F(DevicePrimitives, Begin2DEnd2DRestoresTheProjection) {
    // A box unlike the pixel box, so that a projection left unrestored shows up.
    renderer->SetOrtho(-5.0f, 5.0f, -3.0f, 3.0f, -1.0f, 1.0f);
    float before[16], inside[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, before);
    renderer->Begin2D();
    glGetFloatv(GL_PROJECTION_MATRIX, inside);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);  // SetOrtho ends in the modelview
    renderer->End2D();
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    // End2D leaves the projection matrix selected; a caller that goes on to change the modelview
    // must select it first.
    EXPECT_EQ(mode, GL_PROJECTION);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]) << i;
    // The first element of an orthographic matrix is 2 / width: 0.0025 for 800 pixels, against 0.2
    // for the box set above.
    EXPECT_NEAR(inside[0], 2.0f / device->GetViewWidth(), 1e-7);  // the pixel box
}

TEST_F(DevicePrimitives, FrameCaptureSizesAndFormats) {
    // Channel counts other than 1, 3 and 4, such as these two, give a null image.
    EXPECT_TRUE(renderer->GrabFrameBuffer(2).IsNull());
    EXPECT_TRUE(renderer->GrabFrameBuffer(0).IsNull());

    Begin2DFrame();
    renderer->DisableTexturing();
    renderer->SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Covers the lower left corner, where the first pixel of a bottom-up image lies.
    renderer->DrawRect(0.0f, 64.0f, 0.0f, 64.0f, false);
    glFinish();

    CSmartPtr<CImage> rgb = renderer->GrabFrameBuffer(3);
    ASSERT_FALSE(rgb.IsNull());
    EXPECT_EQ(rgb->GetFormat(), CImage::FORMAT_RGB);
    EXPECT_EQ(rgb->GetWidth(), 800);
    EXPECT_EQ(rgb->GetPixels()[0], 255);  // bottom row first
    EXPECT_EQ(rgb->GetPixels()[1], 0);

    // Height is padded like width, so 1022 x 766 gives 1024 x 768. Nothing is redrawn, so the red
    // corner is still there for the grey capture.
    device->SetViewSize(1022, 766);  // rows are padded up to a multiple of 4
    CSmartPtr<CImage> grey = renderer->GrabFrameBuffer(1);
    ASSERT_FALSE(grey.IsNull());
    EXPECT_EQ(grey->GetFormat(), CImage::FORMAT_GREY);
    EXPECT_EQ(grey->GetWidth(), 1024);
    EXPECT_EQ(grey->GetHeight(), 768);
    EXPECT_NEAR(grey->GetPixels()[0], 76, 2);  // 0.299 of full red
    // The pixel transfer scales belong to the whole context: grey weights left in them would also
    // alter later reads and texture uploads.
    float scales[3];
    glGetFloatv(GL_RED_SCALE, &scales[0]);
    glGetFloatv(GL_GREEN_SCALE, &scales[1]);
    glGetFloatv(GL_BLUE_SCALE, &scales[2]);
    for (float s : scales) EXPECT_EQ(s, 1.0f);

    CSmartPtr<CImage> rgba = renderer->GrabFrameBuffer(4);
    ASSERT_FALSE(rgba.IsNull());
    EXPECT_EQ(rgba->GetFormat(), CImage::FORMAT_RGBA);
}

TEST_F(DevicePrimitives, AdditiveBatchesLandOnTopOfNormalOnes) {
    Begin2DFrame();
    CBatcher b;
    // The additive batch is made first, yet it must draw last: green added
    // onto the opaque red gives yellow; drawn first, red would cover it.
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE);
    b.SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    b.AddSquare(200.0f, 200.0f, 50.0f);
    b.SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    b.SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    b.AddSquare(200.0f, 200.0f, 50.0f);
    // Lies clear of the additive square, so it must stay pure red and shows that the green is
    // added only where the two overlap.
    b.AddSquare(400.0f, 200.0f, 20.0f);
    // Nothing reaches GL before this call, which draws the normal list ahead of the additive one.
    b.Flush(renderer.get());
    glFinish();
    EXPECT_TRUE(Near(ReadPixel(200, 200), 255, 255, 0)) << ReadPixel(200, 200);
    EXPECT_TRUE(Near(ReadPixel(400, 200), 255, 0, 0)) << ReadPixel(400, 200);
}
