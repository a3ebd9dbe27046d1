// The OpenGL 1.1 renderer: the primitive layer as one-to-one GL calls, the
// cameras, the frame-buffer capture and the GL set-up. The frame order and
// the view and zoom logic live in IBlobRenderer; the star field, arena and
// mote passes are forwarded to their own code.
#pragma once

#include "render/IBlobRenderer.h"

// Implements IBlobRenderer on top of one current OpenGL context. Init must run before drawing.
// Setters change GL's global state, which lasts until the next change, so the order of calls
// matters and a pass cannot assume defaults. The int arguments for primitives, data types,
// formats, blend factors and matrix modes are the renderer's own indices, translated before they
// reach GL. The class adds no data members: its state lives in the base class and in GL.
class GLBlobRenderer : public IBlobRenderer {
public:
    GLBlobRenderer();
    ~GLBlobRenderer() override;

    bool Init() override;
    void InitStars() override;

    void SetColor(float r, float g, float b, float a) override;
    void SetColorV(const float* rgba) override;
    void SetColorRGBA(const float* rgba) override;
    void SetPointSize(float size) override;
    void EnablePointSmooth() override;
    void DisablePointSmooth() override;
    void DrawPoint(float x, float y) override;
    void DrawPointI(int x, int y) override;
    void SetLineWidth(float width) override;
    void EnableLineSmooth() override;
    void DisableLineSmooth() override;
    void DrawLine(float x0, float y0, float x1, float y1) override;
    void DrawLineI(int x0, int y0, int x1, int y1) override;
    void DrawRectOutline(float x, float y, float w, float h) override;
    void Vertex(const float* xyz) override;
    void Begin(int primitive) override;
    // The primitive is ignored here, so the default is enough; each Begin still needs one End.
    void End(int primitive = 0) override;
    void EnablePolygonSmooth() override;
    void DisablePolygonSmooth() override;
    void DrawQuadColored(const float* x, const float* y, const float* u, const float* v,
                         const RGBAColor* colors, bool textured) override;
    void DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                  bool textured) override;
    void DrawRect(float x0, float x1, float y0, float y1, bool textured) override;
    // Takes half sizes, unlike DrawRectOutline, which takes the full width and height.
    void DrawRectCentered(float halfW, float halfH, bool textured) override;
    void DrawSquareCentered(float half, bool textured) override;
    void EnableTexturing() override;
    void DisableTexturing() override;
    // The result is empty for an unsupported component count or an empty view. Capture before the
    // buffers are swapped, while the drawn frame is still readable.
    CSmartPtr<CImage> GrabFrameBuffer(int components) override;
    void EnableColorArray() override;
    void DisableColorArray() override;
    void EnableTexCoordArray() override;
    void DisableTexCoordArray() override;
    void EnableVertexArray() override;
    void DisableVertexArray() override;
    void ColorPointer(int size, int type, int stride, const void* data) override;
    void TexCoordPointer(int size, int type, int stride, const void* data) override;
    // The pointer methods do not copy the data; it has to outlive the DrawArrays calls that use
    // it.
    void VertexPointer(int size, int type, int stride, const void* data) override;
    void DrawArrays(int primitive, int first, int count) override;
    void InterleavedArrays(int format, int stride, const void* data) override;
    void SetBlendFunc(int src, int dst) override;
    void Clear() override;
    CSmartPtr<CCamera> CreateCamera() override;
    void SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ) override;
    void BeginWorld() override;
    // Nothing is left to do here: drawing goes to GL as it is issued.
    void EndFrame() override {}
    void MatrixMode(int mode) override;
    void LoadIdentity() override;
    // Acts on the stack last chosen with MatrixMode. Pushes and pops must balance, as the stacks
    // are shallow.
    void PushMatrix() override;
    void PopMatrix() override;
    void Translate(float x, float y, float z) override;
    void Rotate(float x, float y, float z, float angle) override;
    // One factor for the three axes, so shapes keep their proportions.
    void Scale(float s) override;
    // Must be matched by End2D, which restores the saved projection.
    void Begin2D() override;
    void End2D() override;
    void RasterPos(float x, float y) override;
    // Writes both references; the values are in window pixels.
    void GetRasterPos(float& x, float& y) override;
    void EnableColorWrites() override;
    void DisableColorWrites() override;
    void EnableDepthWrites() override;
    void DisableDepthWrites() override;
    void EnableDepthTest() override;
    void DisableDepthTest() override;
    void DrawStars() override;
    void DrawCursor(float x, float y, float size) override;
    void DrawLevelGeometry() override;

    // Places one star anew (backdrop code).
    virtual void RespawnStar(StarMote& star);
};
