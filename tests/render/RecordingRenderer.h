// A renderer that records which operations are called, in order, and
// draws nothing: for frame-order and batcher tests without GL.
#pragma once

#include <string>
#include <vector>

#include "core/Image.h"
#include "render/Camera.h"
#include "render/IBlobRenderer.h"

class RecordingRenderer : public IBlobRenderer {
public:
    std::vector<std::string> calls;
    void Record(const char* name) { calls.push_back(name); }
    void MakeBatchers() { InitOwnedObjects(); }

    bool Init() override {  Record("Init"); return true; }
    void InitStars() override {  Record("InitStars");  }
    void SetColor(float r, float g, float b, float a) override { (void)r; (void)g; (void)b; (void)a; Record("SetColor");  }
    void SetColorV(const float* rgba) override { (void)rgba; Record("SetColorV");  }
    void SetColorRGBA(const float* rgba) override { (void)rgba; Record("SetColorRGBA");  }
    void SetPointSize(float size) override { (void)size; Record("SetPointSize");  }
    void EnablePointSmooth() override {  Record("EnablePointSmooth");  }
    void DisablePointSmooth() override {  Record("DisablePointSmooth");  }
    void DrawPoint(float x, float y) override { (void)x; (void)y; Record("DrawPoint");  }
    void DrawPointI(int x, int y) override { (void)x; (void)y; Record("DrawPointI");  }
    void SetLineWidth(float width) override { (void)width; Record("SetLineWidth");  }
    void EnableLineSmooth() override {  Record("EnableLineSmooth");  }
    void DisableLineSmooth() override {  Record("DisableLineSmooth");  }
    void DrawLine(float x0, float y0, float x1, float y1) override { (void)x0; (void)y0; (void)x1; (void)y1; Record("DrawLine");  }
    void DrawLineI(int x0, int y0, int x1, int y1) override { (void)x0; (void)y0; (void)x1; (void)y1; Record("DrawLineI");  }
    void DrawRectOutline(float x, float y, float w, float h) override { (void)x; (void)y; (void)w; (void)h; Record("DrawRectOutline");  }
    void Vertex(const float* xyz) override { (void)xyz; Record("Vertex");  }
    void Begin(int primitive) override { (void)primitive; Record("Begin"); }
    void End(int primitive) override { (void)primitive; Record("End");  }
    void EnablePolygonSmooth() override {  Record("EnablePolygonSmooth");  }
    void DisablePolygonSmooth() override {  Record("DisablePolygonSmooth");  }
    void DrawQuadColored(const float* x, const float* y, const float* u, const float* v, const RGBAColor* colors, bool textured) override { (void)x; (void)y; (void)u; (void)v; (void)colors; (void)textured; Record("DrawQuadColored");  }
    void DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, bool textured) override { (void)x0; (void)y0; (void)x1; (void)y1; (void)x2; (void)y2; (void)x3; (void)y3; (void)textured; Record("DrawQuad");  }
    void DrawRect(float x0, float x1, float y0, float y1, bool textured) override { (void)x0; (void)x1; (void)y0; (void)y1; (void)textured; Record("DrawRect");  }
    void DrawRectCentered(float halfW, float halfH, bool textured) override { (void)halfW; (void)halfH; (void)textured; Record("DrawRectCentered");  }
    void DrawSquareCentered(float half, bool textured) override { (void)half; (void)textured; Record("DrawSquareCentered");  }
    void EnableTexturing() override {  Record("EnableTexturing");  }
    void DisableTexturing() override {  Record("DisableTexturing");  }
    CSmartPtr<CImage> GrabFrameBuffer(int components) override { (void)components; Record("GrabFrameBuffer"); return CSmartPtr<CImage>(); }
    void EnableColorArray() override {  Record("EnableColorArray");  }
    void DisableColorArray() override {  Record("DisableColorArray");  }
    void EnableTexCoordArray() override {  Record("EnableTexCoordArray");  }
    void DisableTexCoordArray() override {  Record("DisableTexCoordArray");  }
    void EnableVertexArray() override {  Record("EnableVertexArray");  }
    void DisableVertexArray() override {  Record("DisableVertexArray");  }
    void ColorPointer(int size, int type, int stride, const void* data) override { (void)size; (void)type; (void)stride; (void)data; Record("ColorPointer");  }
    void TexCoordPointer(int size, int type, int stride, const void* data) override { (void)size; (void)type; (void)stride; (void)data; Record("TexCoordPointer");  }
    void VertexPointer(int size, int type, int stride, const void* data) override { (void)size; (void)type; (void)stride; (void)data; Record("VertexPointer");  }
    void DrawArrays(int primitive, int first, int count) override { (void)primitive; (void)first; (void)count; Record("DrawArrays");  }
    void InterleavedArrays(int format, int stride, const void* data) override { (void)format; (void)stride; (void)data; Record("InterleavedArrays");  }
    void SetBlendFunc(int src, int dst) override { (void)src; (void)dst; Record("SetBlendFunc");  }
    void Clear() override {  Record("Clear");  }
    CSmartPtr<CCamera> CreateCamera() override {  Record("CreateCamera"); return CSmartPtr<CCamera>(); }
    void SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ) override { (void)left; (void)right; (void)bottom; (void)top; (void)nearZ; (void)farZ; Record("SetOrtho");  }
    void BeginWorld() override {  Record("BeginWorld");  }
    void EndFrame() override {  Record("EndFrame");  }
    void MatrixMode(int mode) override { (void)mode; Record("MatrixMode");  }
    void LoadIdentity() override {  Record("LoadIdentity");  }
    void PushMatrix() override {  Record("PushMatrix");  }
    void PopMatrix() override {  Record("PopMatrix");  }
    void Translate(float x, float y, float z) override { (void)x; (void)y; (void)z; Record("Translate");  }
    void Rotate(float x, float y, float z, float angle) override { (void)x; (void)y; (void)z; (void)angle; Record("Rotate");  }
    void Scale(float s) override { (void)s; Record("Scale");  }
    void Begin2D() override {  Record("Begin2D");  }
    void End2D() override {  Record("End2D");  }
    void RasterPos(float x, float y) override { (void)x; (void)y; Record("RasterPos");  }
    void GetRasterPos(float& x, float& y) override { (void)x; (void)y; Record("GetRasterPos"); x = y = 0.0f; }
    void EnableColorWrites() override {  Record("EnableColorWrites");  }
    void DisableColorWrites() override {  Record("DisableColorWrites");  }
    void EnableDepthWrites() override {  Record("EnableDepthWrites");  }
    void DisableDepthWrites() override {  Record("DisableDepthWrites");  }
    void EnableDepthTest() override {  Record("EnableDepthTest");  }
    void DisableDepthTest() override {  Record("DisableDepthTest");  }
    void DrawStars() override {  Record("DrawStars");  }
    void DrawCursor(float x, float y, float size) override { (void)x; (void)y; (void)size; Record("DrawCursor");  }
    void DrawLevelGeometry() override {  Record("DrawLevelGeometry");  }
};
