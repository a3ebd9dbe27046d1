// The OpenGL 1.1 back end of the renderer interface: one GL call per
// primitive slot, cameras, frame capture and the GL state of Init.
#include "render/GLBlobRenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

#include <cmath>

#include "app/GameState.h"
#include "core/ConsoleVars.h"
#include "core/Image.h"
#include "core/Log.h"
#include "core/Maths.h"
#include "render/AssetStore.h"
#include "render/Backdrop.h"
#include "render/Batcher.h"
#include "render/Camera.h"
#include "world/Blobiverse.h"

namespace {

// Turns renderer calls into immediate-mode and client-array OpenGL, translating the interface's
// small index numbers through these tables on the way. Init sets up the state that drawing relies
// on and needs a current GL context. In a frame, Clear wipes the window and BeginWorld then resets
// the modelview matrix and may lay down the background square, so Clear has to come first. Plain
// shapes take GL's current colour, set beforehand through the SetColor calls. The cursor goes
// through worldBatcher instead, and Begin2D and End2D bracket drawing in pixel units.
const GLenum kPrimitives[] = {GL_POINTS, GL_LINE_STRIP, GL_LINE_LOOP, GL_LINES, GL_TRIANGLE_STRIP,
                              GL_TRIANGLE_FAN, GL_TRIANGLES, GL_QUAD_STRIP, GL_QUADS, GL_POLYGON};
// The position in the table is the index callers pass, so entries cannot be reordered or inserted
// without changing the RB_ constants to match. Index 6 gives GL_SRC_ALPHA and index 7
// GL_ONE_MINUS_SRC_ALPHA.
const GLenum kBlendFactors[] = {GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                GL_SRC_ALPHA_SATURATE};
const GLenum kDataTypes[] = {GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
                             GL_INT, GL_UNSIGNED_INT, GL_FLOAT, GL_DOUBLE};
// The first format is 24 bytes per vertex: two texture floats, four colour bytes, three position
// floats. The colour bytes are read in the order red, green, blue, alpha.
const GLenum kVertexFormats[] = {GL_T2F_C4UB_V3F, GL_C4UB_V2F, GL_V2F};
const GLenum kMatrixModes[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE};

// N is deduced from the table, so the bound follows when an entry is added.
template <size_t N>
unsigned int Lookup(const GLenum (&table)[N], int index) {
    // The sign is tested before the cast, since a negative index would become a huge size_t. The
    // fallback 0 equals GL_POINTS and GL_ZERO, so a bad primitive or blend index still selects
    // something; as a data type or matrix mode 0 is no valid enum, and GL rejects the call.
    return index >= 0 && static_cast<size_t>(index) < N ? table[index] : 0u;
}

// Texture corners in drawing order: (0,0), (1,0), (1,1), (0,1). Callers list their positions in
// the same order, starting at the corner that shows the texture origin.
const float kQuadU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
const float kQuadV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// Shared by the single-colour quad methods. x and y must each hold four values, in order around
// the outline; a crossed order would fold the quad.
void QuadCorners(const float* x, const float* y, bool textured) {
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        // glVertex3f emits the vertex with the current texture coordinate, so the coordinate has
        // to be set first.
        if (textured) glTexCoord2f(kQuadU[k], kQuadV[k]);
        glVertex3f(x[k], y[k], 0.0f);
    }
    glEnd();
}

}  // namespace

unsigned int GLPrimitive(int index) { return Lookup(kPrimitives, index); }
unsigned int GLBlendFactor(int index) { return Lookup(kBlendFactors, index); }
unsigned int GLDataType(int index) { return Lookup(kDataTypes, index); }
unsigned int GLVertexFormat(int index) { return Lookup(kVertexFormats, index); }
unsigned int GLMatrixMode(int index) { return Lookup(kMatrixModes, index); }

GLBlobRenderer::GLBlobRenderer() {}

GLBlobRenderer::~GLBlobRenderer() {}

bool GLBlobRenderer::Init() {
    CLog::Printf(L"Initializing renderer");
    glShadeModel(GL_SMOOTH);
    glDisable(GL_DITHER);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // Usual transparency: source alpha weighs the new colour, and its complement the old one.
    // Passes that change the blend function leave it changed for whatever draws next.
    SetBlendFunc(RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    // Modulation multiplies texel by current colour, so a white texture can be tinted and any
    // texture faded through the colour's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Image rows of 1- and 3-byte pixels are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glClearColor(kBackgroundColor.r, kBackgroundColor.g, kBackgroundColor.b, kBackgroundColor.a);
    // Comes after the GL state above, so whatever it creates already finds the unpack alignment
    // and blending in place.
    InitOwnedObjects();
    return true;
}

void GLBlobRenderer::SetColor(float r, float g, float b, float a) { glColor4f(r, g, b, a); }
// Reads four consecutive floats, as SetColorRGBA does; a three-float colour would be read past its
// end.
void GLBlobRenderer::SetColorV(const float* rgba) { glColor4fv(rgba); }
void GLBlobRenderer::SetColorRGBA(const float* rgba) { glColor4fv(rgba); }
void GLBlobRenderer::SetPointSize(float size) { glPointSize(size); }
void GLBlobRenderer::EnablePointSmooth() { glEnable(GL_POINT_SMOOTH); }
void GLBlobRenderer::DisablePointSmooth() { glDisable(GL_POINT_SMOOTH); }

void GLBlobRenderer::DrawPoint(float x, float y) {
    glBegin(GL_POINTS);
    glVertex2f(x, y);
    glEnd();
}

void GLBlobRenderer::DrawPointI(int x, int y) {
    glBegin(GL_POINTS);
    glVertex2i(x, y);
    glEnd();
}

void GLBlobRenderer::SetLineWidth(float width) { glLineWidth(width); }
void GLBlobRenderer::EnableLineSmooth() { glEnable(GL_LINE_SMOOTH); }
void GLBlobRenderer::DisableLineSmooth() { glDisable(GL_LINE_SMOOTH); }

void GLBlobRenderer::DrawLine(float x0, float y0, float x1, float y1) {
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glEnd();
}

void GLBlobRenderer::DrawLineI(int x0, int y0, int x1, int y1) {
    glBegin(GL_LINES);
    glVertex2i(x0, y0);
    glVertex2i(x1, y1);
    glEnd();
}

// Lists the corners around the rectangle; GL_LINE_LOOP adds the closing edge from the fourth back
// to the first. x, y is one corner and w, h the full size.
void GLBlobRenderer::DrawRectOutline(float x, float y, float w, float h) {
    glBegin(GL_LINE_LOOP);
    glVertex3f(x, y + h, 0.0f);
    glVertex3f(x + w, y + h, 0.0f);
    glVertex3f(x + w, y, 0.0f);
    glVertex3f(x, y, 0.0f);
    glEnd();
}

void GLBlobRenderer::Vertex(const float* xyz) { glVertex3f(xyz[0], xyz[1], xyz[2]); }
// Between Begin and End, GL accepts only per-vertex calls such as colour, texture coordinate and
// vertex; state changes there are errors.
void GLBlobRenderer::Begin(int primitive) { glBegin(GLPrimitive(primitive)); }
void GLBlobRenderer::End(int) { glEnd(); }
void GLBlobRenderer::EnablePolygonSmooth() { glEnable(GL_POLYGON_SMOOTH); }
void GLBlobRenderer::DisablePolygonSmooth() { glDisable(GL_POLYGON_SMOOTH); }

void GLBlobRenderer::DrawQuadColored(const float* x, const float* y, const float* u, const float* v,
                                     const RGBAColor* colors, bool textured) {
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        // Passes the address of r as a four-float array, which relies on r, g, b and a lying next
        // to each other in that order in RGBAColor. Setting the colour per corner makes smooth
        // shading blend across the quad.
        SetColorRGBA(&colors[k].r);
        if (textured) glTexCoord2f(u[k], v[k]);
        glVertex3f(x[k], y[k], 0.0f);
    }
    glEnd();
}

void GLBlobRenderer::DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                              float y3, bool textured) {
    const float xs[4] = {x0, x1, x2, x3};
    const float ys[4] = {y0, y1, y2, y3};
    QuadCorners(xs, ys, textured);
}

// The arguments pair both x values before both y values, unlike DrawQuad, which takes whole
// points.
void GLBlobRenderer::DrawRect(float x0, float x1, float y0, float y1, bool textured) {
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    QuadCorners(xs, ys, textured);
}

// w and h are half sizes about the origin: 10 and 5 give a rectangle 20 by 10. Place it with the
// modelview matrix.
void GLBlobRenderer::DrawRectCentered(float w, float h, bool textured) {
    const float xs[4] = {-w, w, w, -w};
    const float ys[4] = {-h, -h, h, h};
    QuadCorners(xs, ys, textured);
}

void GLBlobRenderer::DrawSquareCentered(float s, bool textured) { DrawRectCentered(s, s, textured); }

void GLBlobRenderer::EnableTexturing() { glEnable(GL_TEXTURE_2D); }
void GLBlobRenderer::DisableTexturing() { glDisable(GL_TEXTURE_2D); }

CSmartPtr<CImage> GLBlobRenderer::GrabFrameBuffer(int components) {
    // Only grey, RGB and RGBA captures exist. Other counts return an empty pointer, as does an
    // empty view, so callers have to test the result.
    if (components != 1 && components != 3 && components != 4) return CSmartPtr<CImage>();
    int w = 0, h = 0;
    GetViewSize(w, h);
    w += w % 4;
    h += h % 4;
    if (w <= 0 || h <= 0) return CSmartPtr<CImage>();
    const size_t size = static_cast<size_t>(w) * h * components;
    unsigned char* pixels = new unsigned char[size];
    // Pixels that glReadPixels leaves unwritten stay 0.
    std::memset(pixels, 0, size);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    int format = CImage::FORMAT_RGBA;
    if (components == 1) {
        // Reading GL_LUMINANCE adds up the three channels, so they are weighted first. The weights
        // sum to 1, which keeps white at 255; pure green gives 0.587 x 255, about 150.
        glPixelTransferf(GL_RED_SCALE, 0.299f);
        glPixelTransferf(GL_GREEN_SCALE, 0.587f);
        glPixelTransferf(GL_BLUE_SCALE, 0.114f);
        glReadPixels(0, 0, w, h, GL_LUMINANCE, GL_UNSIGNED_BYTE, pixels);
        // Pixel transfer scales also act on texture uploads and later reads, so they go back to 1
        // at once.
        glPixelTransferf(GL_RED_SCALE, 1.0f);
        glPixelTransferf(GL_GREEN_SCALE, 1.0f);
        glPixelTransferf(GL_BLUE_SCALE, 1.0f);
        format = CImage::FORMAT_GREY;
    } else if (components == 3) {
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels);
        format = CImage::FORMAT_RGB;
    } else {
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // The pixel buffer is handed to the image and not deleted here. Its first row is the bottom of
    // the view, the order in which glReadPixels delivers rows.
    return CSmartPtr<CImage>(new CImage(format, w, h, pixels));
}

void GLBlobRenderer::EnableColorArray() { glEnableClientState(GL_COLOR_ARRAY); }
void GLBlobRenderer::DisableColorArray() { glDisableClientState(GL_COLOR_ARRAY); }
void GLBlobRenderer::EnableTexCoordArray() { glEnableClientState(GL_TEXTURE_COORD_ARRAY); }
void GLBlobRenderer::DisableTexCoordArray() { glDisableClientState(GL_TEXTURE_COORD_ARRAY); }
void GLBlobRenderer::EnableVertexArray() { glEnableClientState(GL_VERTEX_ARRAY); }
void GLBlobRenderer::DisableVertexArray() { glDisableClientState(GL_VERTEX_ARRAY); }

// GL keeps only the address and reads the data at DrawArrays, so the memory must stay valid and
// unmoved until then. A stride of 0 means tightly packed elements.
void GLBlobRenderer::ColorPointer(int size, int type, int stride, const void* data) {
    glColorPointer(size, GLDataType(type), stride, data);
}
void GLBlobRenderer::TexCoordPointer(int size, int type, int stride, const void* data) {
    glTexCoordPointer(size, GLDataType(type), stride, data);
}
void GLBlobRenderer::VertexPointer(int size, int type, int stride, const void* data) {
    glVertexPointer(size, GLDataType(type), stride, data);
}
void GLBlobRenderer::DrawArrays(int primitive, int first, int count) {
    glDrawArrays(GLPrimitive(primitive), first, count);
}
// Besides setting the pointers, glInterleavedArrays enables and disables the client arrays to suit
// the format, overriding earlier Enable and Disable calls for them.
void GLBlobRenderer::InterleavedArrays(int format, int stride, const void* data) {
    glInterleavedArrays(GLVertexFormat(format), stride, data);
}
void GLBlobRenderer::SetBlendFunc(int src, int dst) { glBlendFunc(GLBlendFactor(src), GLBlendFactor(dst)); }

// Sets the clear colour anew on each call, because BeginWorld replaces it when it clears the
// square.
void GLBlobRenderer::Clear() {
    // Around a circular arena the level vignette shades black into the disc.
    if (cv_levelVignette.GetInt() != 0 && FirstWallIsCircle())
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    else
        glClearColor(kBackgroundColor.r, kBackgroundColor.g, kBackgroundColor.b, kBackgroundColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GLBlobRenderer::BeginWorld() {
    MatrixMode(RM_MODELVIEW);
    LoadIdentity();
    float radius = 0.0f;
    // FirstWallIsCircle also fills in radius. It runs only when the vignette is on, and radius is
    // used only inside this branch.
    if (cv_levelVignette.GetInt() != 0 && FirstWallIsCircle(&radius) && worldBatcher) {
        // The arena disc stands on a square of background colour on black.
        // The square is opaque and unrotated in the view just set, so it is
        // cleared into its pixels rather than blended over the view: the
        // pixels whose centres lie inside it, in the colour the batcher packs
        // for it. Its batch is still selected, so the batch order is as if
        // it had been drawn through it.
        worldBatcher->SelectBatchIn(nullptr, RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 48);
        // Half the side of the square, in world units, as a multiple of the arena radius.
        const float half = radius * cv_levelVignetteRad.GetFloat();
        int W = 0, H = 0;
        GetViewSize(W, H);
        const float spanX = viewRight - viewLeft, spanY = viewTop - viewBottom;
        // The negated comparisons also turn away NaN, and the divisions below need spans above
        // zero.
        if (!(spanX > 0.0f) || !(spanY > 0.0f) || W <= 0 || H <= 0) return;
        // Gives the first pixel whose centre is at or beyond the edge, limited to 0..size. Edge
        // 10.3 gives ceil(9.8) = 10, whose centre 10.5 is inside; edge 10.7 gives 11. NaN gives 0.
        auto pixel = [](float edge, int size) {
            const float p = std::ceil(edge - 0.5f);
            return !(p > 0.0f) ? 0 : (p > size ? size : static_cast<int>(p));
        };
        // World to pixels: subtract the view's left edge, then scale by pixels per unit. With a
        // view from -400 to 400, W = 800 and half = 100, x0 is 300 and x1 is 500, so the square
        // covers 200 columns.
        const int x0 = pixel((-half - viewLeft) * W / spanX, W), x1 = pixel((half - viewLeft) * W / spanX, W);
        const int y0 = pixel((-half - viewBottom) * H / spanY, H), y1 = pixel((half - viewBottom) * H / spanY, H);
        // A square wholly outside the view leaves nothing to clear.
        if (x1 <= x0 || y1 <= y0) return;
        // The round trip through 8 bits matches the batcher's truncation: 0.5 becomes 127, then
        // 127/255, where a direct clear might round differently.
        const RGBAColor c = UnpackColorRGBA(PackColorRGBA(kBackgroundColor));
        glScissor(x0, y0, x1 - x0, y1 - y0);
        // glClear obeys the scissor box but ignores blending. The test is switched off again
        // below, or later drawing and the next Clear would be confined to the square.
        glEnable(GL_SCISSOR_TEST);
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLBlobRenderer::DrawCursor(float x, float y, float size) {
    CBlobiverse* w = World();
    CGameState* state = GetGameState();
    // No cursor in zone 0, while paused, or before there is a batcher.
    if (w->zoneIndex == 0 || state->paused || !worldBatcher) return;
    // Half the side of the quad, so the cursor is 6 x size across.
    const float d = 3.0f * size;
    const CBlob& player = w->motes[0];
    // Direction from player to cursor in degrees, counter-clockwise from +x. A cursor straight
    // above the player gives 90.
    const float angle = std::atan2(y - player.position[1], x - player.position[0]) * 180.0f / 3.14159f;
    float xs[4] = {-d, d, d, -d};
    float ys[4] = {-d, -d, d, d};
    // Vec2RotateDegrees turns clockwise: the arrow (along +u) must turn
    // counter-clockwise by the angle to point away from the player.
    for (int k = 0; k < 4; ++k) {
        Vec2RotateDegrees(xs[k], ys[k], -angle);
        // The corners are turned about the origin first and moved afterwards; the other order
        // would swing the cursor around the world origin.
        xs[k] += x;
        ys[k] += y;
    }
    // The cursor dims to 0.3 while inputLive is false.
    const float alpha = state->inputLive ? 1.0f : 0.3f;
    worldBatcher->SelectBatchIn(CAssetStore::Get()->GetTexture(0), RB_SRC_ALPHA, RB_ONE_MINUS_SRC_ALPHA, 48);
    worldBatcher->SetColor(1.0f, 1.0f, 1.0f, alpha);
    worldBatcher->AddRect(xs, ys);
    worldBatcher->FlushCurrentBatch(this);  // drawn at once
}

CSmartPtr<CCamera> GLBlobRenderer::CreateCamera() {
    int w = 0, h = 0;
    GetViewSize(w, h);
    CGLCamera* cam = new CGLCamera;
    // Odd sizes are rounded up to even: 801 becomes 802.
    cam->width = (w & 1) ? w + 1 : w;
    cam->height = (h & 1) ? h + 1 : h;
    return CSmartPtr<CCamera>(cam);
}

// Builds a temporary camera, gives it the box and activates it. It is not kept, so only the effect
// of Activate remains.
void GLBlobRenderer::SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ) {
    CSmartPtr<CCamera> cam = CreateCamera();
    // SetBox takes near and far first and top before bottom, unlike this method's own arguments.
    cam->SetBox(nearZ, farZ, left, right, top, bottom);
    cam->Activate();
}

void GLBlobRenderer::MatrixMode(int mode) { glMatrixMode(GLMatrixMode(mode)); }
void GLBlobRenderer::LoadIdentity() { glLoadIdentity(); }
void GLBlobRenderer::PushMatrix() { glPushMatrix(); }
void GLBlobRenderer::PopMatrix() { glPopMatrix(); }
void GLBlobRenderer::Translate(float x, float y, float z) { glTranslatef(x, y, z); }
// The interface puts the axis first, glRotatef the angle. The angle is in degrees.
void GLBlobRenderer::Rotate(float x, float y, float z, float angle) { glRotatef(angle, x, y, z); }
void GLBlobRenderer::Scale(float s) { glScalef(s, s, s); }

// Saves the projection and replaces it by one where a unit is a pixel and (0,0) is the bottom-left
// corner. The modelview matrix is left alone, so it still applies to what is drawn.
void GLBlobRenderer::Begin2D() {
    int w = 0, h = 0;
    GetViewSize(w, h);
    MatrixMode(RM_PROJECTION);
    PushMatrix();
    LoadIdentity();
    SetOrtho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
}

void GLBlobRenderer::End2D() {
    // The mode is selected again because drawing since Begin2D may have changed it, and PopMatrix
    // acts on the current stack. The projection stack stays selected afterwards.
    MatrixMode(RM_PROJECTION);
    PopMatrix();
}

void GLBlobRenderer::RasterPos(float x, float y) { glRasterPos2f(x, y); }

// Returns window coordinates after transformation, which need not equal the values given to
// RasterPos.
void GLBlobRenderer::GetRasterPos(float& x, float& y) {
    // GL writes four floats for this query, though only the first two are used.
    GLfloat pos[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    x = pos[0];
    y = pos[1];
}

void GLBlobRenderer::EnableColorWrites() { glColorMask(1, 1, 1, 1); }
void GLBlobRenderer::DisableColorWrites() { glColorMask(0, 0, 0, 0); }
void GLBlobRenderer::EnableDepthWrites() { glDepthMask(1); }
void GLBlobRenderer::DisableDepthWrites() { glDepthMask(0); }
void GLBlobRenderer::EnableDepthTest() { glEnable(GL_DEPTH_TEST); }
void GLBlobRenderer::DisableDepthTest() { glDisable(GL_DEPTH_TEST); }

// --- backdrop passes (render/Backdrop.cpp) --------------------------------------

void GLBlobRenderer::InitStars() { BackdropInitStars(*this); }
// The backdrop functions receive this renderer and draw through it.
void GLBlobRenderer::DrawStars() { BackdropDrawStars(*this); }
void GLBlobRenderer::DrawLevelGeometry() { BackdropDrawLevelGeometry(*this); }
void GLBlobRenderer::RespawnStar(StarMote& star) { BackdropRespawnStar(*this, star); }
