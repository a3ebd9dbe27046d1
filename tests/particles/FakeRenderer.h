// A recording renderer for headless drawing tests: the primitive layer keeps
// what a drawing pass asked for (vertices with their colours, strips, array
// draws, coloured quads, blend and matrix calls, texts with their colours)
// and draws nothing. The world batcher is real, so batched quads can be read
// back from its batches.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "core/Image.h"
#include "render/Batcher.h"
#include "render/Camera.h"
#include "render/IBlobRenderer.h"
#include "render/RenderDevice.h"

// Keeps GL-like state between calls (colour, array pointers, open primitive) and copies it into a
// record when something is drawn. A test runs a drawing pass, then reads calls for the order of
// requests and the typed lists for their data. Reset separates one pass from the next.
class FakeRenderer : public IBlobRenderer
{
public:
    // The colour is the one current when the vertex was given, so a primitive may change colour
    // between vertices.
    struct Vtx {
        float x, y, z;
        float r, g, b, a;
    };
    struct Prim {
        int primitive;
        std::vector<Vtx> vertices;
    };
    // The state in force at one DrawArrays call. vertexData and colorData remain the caller's
    // pointers: compare them freely, but read through them only while the caller's arrays live.
    struct ArrayDraw {
        int primitive, first, count;
        bool colorArray;
        int vertexFormat;  // -1 for VertexPointer, else the interleaved format
        int vertexStride;
        const void* vertexData;
        const void* colorData;
        float color[4];
        std::vector<uint32_t> colors;  // copied: the caller may free its array
    };
    // Corner k has its position, texture coordinates and colour at index k of each array. All are
    // copied, so the record outlives the caller's arrays.
    struct Quad {
        float x[4], y[4], u[4], v[4];
        RGBAColor c[4];
    };
    // Both text calls end in this record. The colour is taken at the time of the call, so a later
    // SetTextColor does not alter it.
    struct Text {
        CTTFont* font;
        int align;
        float fx, fy;
        std::wstring text;
        float color[4];
        int limit;  // -1 when formatted
    };

    // With the default size, zoom 1 and the bounds describe the same view: 1000 units wide and 800
    // high, centred on the origin. The bounds are constants and do not follow viewW and viewH, so
    // a test with another size sets them itself if it depends on them.
    FakeRenderer(int viewW = 1000, int viewH = 800)
    {
        device.SetViewSize(viewW, viewH);
        InitOwnedObjects();
        zoom = 1.0f;
        viewLeft = -500;
        viewRight = 500;
        viewBottom = -400;
        viewTop = 400;
    }

    // A device that is never initialised: it only gives the view size.
    GLRenderDevice device;
    // One entry per noted call, in call order. Order checks across different kinds of call need
    // this list, since the typed lists below are separate.
    std::vector<std::string> calls;
    std::vector<Prim> prims;
    std::vector<ArrayDraw> arrayDraws;
    std::vector<Quad> quads;
    std::vector<Text> texts;
    // Starts as opaque white and changes only through SetColor. Vertex and DrawArrays read it.
    float current[4] = {1, 1, 1, 1};
    // Kept apart from current, so setting a text colour never tints geometry.
    float textColor[4] = {1, 1, 1, 1};
    bool colorArray = false;
    // A format of -1 means that the vertices came through VertexPointer and the colours, if
    // enabled, through ColorPointer.
    int vertexStride = 0, vertexFormat = -1;
    const void* vertexData = nullptr;
    const void* colorData = nullptr;
    bool inPrim = false;

    void Note(const char* name) { calls.push_back(name); }
    // Compares whole entries. Blend calls carry their arguments, so they are counted with a name
    // such as "SetBlendFunc(1,0)", not "SetBlendFunc".
    int Count(const char* name) const
    {
        int n = 0;
        for (const std::string& c : calls)
            n += c == name;
        return n;
    }
    // Returns the first exact match, or null. The pointer leads into texts, so it is valid only
    // until the next text is drawn or Reset is called.
    const Text* FindText(const std::wstring& s) const
    {
        for (const Text& t : texts)
            if (t.text == s)
                return &t;
        return nullptr;
    }
    // Empties the recordings but keeps the state: colours, array pointers, the colour array switch
    // and lastScale carry over into the next pass, as they would in a real renderer.
    void Reset()
    {
        calls.clear();
        prims.clear();
        arrayDraws.clear();
        quads.clear();
        texts.clear();
    }

    bool Init() override { return true; }
    void InitStars() override { Note("InitStars"); }
    void DrawStars() override { Note("DrawStars"); }
    void DrawLevelGeometry() override { Note("DrawLevelGeometry"); }
    void Begin2D() override { Note("Begin2D"); }
    void End2D() override { Note("End2D"); }
    void SetColor(float r, float g, float b, float a) override
    {
        current[0] = r;
        current[1] = g;
        current[2] = b;
        current[3] = a;
        Note("SetColor");
    }
    // Opens a new record that Vertex fills until End. The primitive is added even if no vertex
    // follows, so an empty one is visible to a test.
    void Begin(int primitive) override
    {
        prims.push_back(Prim{primitive, {}});
        inPrim = true;
        Note("Begin");
    }
    void End(int) override
    {
        inPrim = false;
        Note("End");
    }
    // Outside Begin and End the call is noted but no vertex is stored, which also keeps back()
    // from being used on an empty list.
    void Vertex(const float* p) override
    {
        if (inPrim)
            prims.back().vertices.push_back(Vtx{p[0], p[1], p[2], current[0], current[1], current[2], current[3]});
        Note("Vertex");
    }
    void EnableColorArray() override { colorArray = true; Note("EnableColorArray"); }
    void DisableColorArray() override { colorArray = false; Note("DisableColorArray"); }
    // Only the pointer is kept. DrawArrays later reads it as tightly packed 32-bit colours, one
    // per vertex.
    void ColorPointer(int, int, int, const void* data) override { colorData = data; Note("ColorPointer"); }
    // Resetting the format to -1 matters after an interleaved draw: otherwise DrawArrays would
    // still take the colours to be part of the vertex data and would not copy them.
    void VertexPointer(int, int, int stride, const void* data) override
    {
        vertexStride = stride;
        vertexFormat = -1;
        vertexData = data;
        Note("VertexPointer");
    }
    void InterleavedArrays(int format, int stride, const void* data) override
    {
        // As in GL: a format without colours switches the colour array off.
        if (format != RV_C4UB_V2F && format != RV_T2F_C4UB_V3F)
            colorArray = false;
        else
            colorArray = true;
        vertexFormat = format;
        vertexStride = stride;
        vertexData = data;
        Note("InterleavedArrays");
    }
    void DrawArrays(int primitive, int first, int count) override
    {
        // The values follow the field order of ArrayDraw; a field added or moved there must be
        // matched here. The last two start empty and are filled below.
        ArrayDraw d{primitive, first, count, colorArray, vertexFormat, vertexStride, vertexData, colorData, {}, {}};
        for (int k = 0; k < 4; ++k)
            d.color[k] = current[k];
        // Colours are copied only when they come from their own array. With an interleaved format
        // they lie inside the vertex data, and colorData may be left over from an earlier draw. A
        // count of 4 copies four values from the start of the array.
        if (colorArray && colorData && vertexFormat == -1)
            d.colors.assign(static_cast<const uint32_t*>(colorData), static_cast<const uint32_t*>(colorData) + count);
        arrayDraws.push_back(d);
        Note("DrawArrays");
    }
    void DrawQuadColored(const float* x, const float* y, const float* u, const float* v, const RGBAColor* c,
                         bool) override
    {
        Quad q;
        for (int k = 0; k < 4; ++k) {
            q.x[k] = x[k];
            q.y[k] = y[k];
            q.u[k] = u[k];
            q.v[k] = v[k];
            q.c[k] = c[k];
        }
        quads.push_back(q);
        Note("DrawQuadColored");
    }
    void DrawRectCentered(float, float, bool) override { Note("DrawRectCentered"); }
    // The arguments become part of the entry, so a test can tell one blend mode from another and
    // check where each was set.
    void SetBlendFunc(int src, int dst) override
    {
        calls.push_back("SetBlendFunc(" + std::to_string(src) + "," + std::to_string(dst) + ")");
    }
    void Translate(float, float, float) override { Note("Translate"); }
    void Scale(float s) override
    {
        lastScale = s;
        Note("Scale");
    }
    // The argument of the latest Scale call, not a product of nested scales; PushMatrix and
    // PopMatrix leave it alone.
    float lastScale = 0.0f;
    void PushMatrix() override { Note("PushMatrix"); }
    void PopMatrix() override { Note("PopMatrix"); }
    void EnablePolygonSmooth() override { Note("EnablePolygonSmooth"); }
    void DisablePolygonSmooth() override { Note("DisablePolygonSmooth"); }
    void SetPointSize(float) override { Note("SetPointSize"); }

    // Leaves no entry in calls; the effect shows only in the colour of the texts drawn afterwards.
    void SetTextColor(float r, float g, float b, float a) override
    {
        textColor[0] = r;
        textColor[1] = g;
        textColor[2] = b;
        textColor[3] = a;
    }
    // Formats the text at once, so the record holds the final words and not the pattern. The wide
    // arguments need the changed format built below.
    void DrawTextNormalized(CTTFont* font, int align, int, float fx, float fy, const wchar_t* format, ...) override
    {
        wchar_t buf[4096];
        va_list args;
        va_start(args, format);
        std::wstring f = format;
        // The test formats are "%s", "%s %s", "%s: %s" and "%s [%d / %d]":
        // glibc wants %ls for wide text.
        std::wstring g;
        // Puts an l between a percent sign and an s directly after it: "%s: %s" becomes "%ls:
        // %ls", while %d passes unchanged.
        for (size_t i = 0; i < f.size(); ++i) {
            g += f[i];
            if (f[i] == L'%' && i + 1 < f.size() && f[i + 1] == L's')
                g += L'l';
        }
        vswprintf(buf, 4096, g.c_str(), args);
        va_end(args);
        Text t{font, align, fx, fy, buf, {textColor[0], textColor[1], textColor[2], textColor[3]}, -1};
        texts.push_back(t);
    }
    // The text is taken literally, so a percent sign in it has no meaning. A null text is stored
    // as empty, and the limit is recorded without shortening the text.
    void DrawTextNormalizedN(CTTFont* font, int align, float fx, float fy, const wchar_t* text, int limit) override
    {
        Text t{font, align, fx, fy, text ? text : L"", {textColor[0], textColor[1], textColor[2], textColor[3]},
               limit};
        texts.push_back(t);
    }

    // Leaves just its name in calls. The colour is not read, so vertices recorded afterwards still
    // carry the last SetColor value.
    void SetColorV(const float* rgba) override { (void)rgba; Note("SetColorV"); }
    void SetColorRGBA(const float* rgba) override { (void)rgba; Note("SetColorRGBA"); }
    void EnablePointSmooth() override {  Note("EnablePointSmooth"); }
    void DisablePointSmooth() override {  Note("DisablePointSmooth"); }
    void DrawPoint(float x, float y) override { (void)x; (void)y; Note("DrawPoint"); }
    void DrawPointI(int x, int y) override { (void)x; (void)y; Note("DrawPointI"); }
    void SetLineWidth(float width) override { (void)width; Note("SetLineWidth"); }
    void EnableLineSmooth() override {  Note("EnableLineSmooth"); }
    void DisableLineSmooth() override {  Note("DisableLineSmooth"); }
    void DrawLine(float x0, float y0, float x1, float y1) override { (void)x0; (void)y0; (void)x1; (void)y1; Note("DrawLine"); }
    void DrawLineI(int x0, int y0, int x1, int y1) override { (void)x0; (void)y0; (void)x1; (void)y1; Note("DrawLineI"); }
    void DrawRectOutline(float x, float y, float w, float h) override { (void)x; (void)y; (void)w; (void)h; Note("DrawRectOutline"); }
    void DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, bool textured) override { (void)x0; (void)y0; (void)x1; (void)y1; (void)x2; (void)y2; (void)x3; (void)y3; (void)textured; Note("DrawQuad"); }
    void DrawRect(float x0, float x1, float y0, float y1, bool textured) override { (void)x0; (void)x1; (void)y0; (void)y1; (void)textured; Note("DrawRect"); }
    void DrawSquareCentered(float half, bool textured) override { (void)half; (void)textured; Note("DrawSquareCentered"); }
    void EnableTexturing() override {  Note("EnableTexturing"); }
    void DisableTexturing() override {  Note("DisableTexturing"); }
    // No pixels exist here, so the caller gets an empty pointer and a tested pass must cope with
    // that.
    CSmartPtr<CImage> GrabFrameBuffer(int components) override { (void)components; Note("GrabFrameBuffer"); return CSmartPtr<CImage>(); }
    void EnableTexCoordArray() override {  Note("EnableTexCoordArray"); }
    void DisableTexCoordArray() override {  Note("DisableTexCoordArray"); }
    void EnableVertexArray() override {  Note("EnableVertexArray"); }
    void DisableVertexArray() override {  Note("DisableVertexArray"); }
    void TexCoordPointer(int size, int type, int stride, const void* data) override { (void)size; (void)type; (void)stride; (void)data; Note("TexCoordPointer"); }
    void Clear() override {  Note("Clear"); }
    CSmartPtr<CCamera> CreateCamera() override {  Note("CreateCamera"); return CSmartPtr<CCamera>(); }
    void SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ) override { (void)left; (void)right; (void)bottom; (void)top; (void)nearZ; (void)farZ; Note("SetOrtho"); }
    void BeginWorld() override {  Note("BeginWorld"); }
    void EndFrame() override {} void MatrixMode(int mode) override { (void)mode; Note("EndFrame"); }
    void LoadIdentity() override {  Note("LoadIdentity"); }
    void Rotate(float x, float y, float z, float angle) override { (void)x; (void)y; (void)z; (void)angle; Note("Rotate"); }
    void RasterPos(float x, float y) override { (void)x; (void)y; Note("RasterPos"); }
    // Both outputs are written, so the caller reads a defined position of 0, 0 whatever RasterPos
    // was given.
    void GetRasterPos(float& x, float& y) override { (void)x; (void)y; x = y = 0.0f; Note("GetRasterPos"); }
    void EnableColorWrites() override {  Note("EnableColorWrites"); }
    void DisableColorWrites() override {  Note("DisableColorWrites"); }
    void EnableDepthWrites() override {  Note("EnableDepthWrites"); }
    void DisableDepthWrites() override {  Note("DisableDepthWrites"); }
    void EnableDepthTest() override {  Note("EnableDepthTest"); }
    void DisableDepthTest() override {  Note("DisableDepthTest"); }
    void DrawCursor(float x, float y, float size) override { (void)x; (void)y; (void)size; Note("DrawCursor"); }
};
