// A renderer for headless drawing tests: every primitive-layer call is
// recorded by name, in order, and nothing is drawn. What a pass asked for is
// kept for inspection: immediate-mode vertices with their colours, array
// draws (with a copy of their per-vertex colours), coloured quads and the
// last scale. The batchers are real (MakeBatchers), so batched quads can be
// read back from their batches.
//
// Text: by default the renderer's own text slots run (they draw into the
// HUD batcher). With captureText set, DrawTextNormalized(N) and
// SetTextColor record the text, its placement and colour instead.
//
// FakeRenderer is the same renderer with a view of its own: a 1000 x 800
// device (never initialised, it only gives the view size), batchers, zoom 1
// and a view rectangle centred on the origin, and text capture on.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "core/CString.h"
#include "core/Image.h"
#include "render/Batcher.h"
#include "render/Camera.h"
#include "render/IBlobRenderer.h"
#include "render/RenderDevice.h"

// Outside the text slots, each override appends its own name to calls, and some also keep their
// arguments. State setters such as SetColor, VertexPointer and ColorPointer overwrite one current
// value, and Vertex and DrawArrays copy that state into the record they add, so a record shows the
// state at the moment of its call. Reset empties the records but not the state. Batched drawing
// needs the batchers first, from MakeBatchers or from OwnView, which also sets up the view
// rectangle.
class RecordingRenderer : public IBlobRenderer {
public:
    // The colour is copied from current for each vertex, so one primitive can hold several
    // colours: red set before the first Vertex and green before the second gives one vertex of
    // each.
    struct Vtx {
        float x, y, z;
        float r, g, b, a;
    };
    // Begin adds an entry straight away, so a Begin and End pair without vertices still leaves an
    // empty one here.
    struct Prim {
        int primitive;
        std::vector<Vtx> vertices;
    };
    struct ArrayDraw {
        int primitive, first, count;
        bool colorArray;
        int vertexFormat;  // -1 for VertexPointer, else the interleaved format
        int vertexStride;
        // Both data pointers are the caller's own addresses, not copies. They can dangle once the
        // caller frees its arrays, so after that they must not be read through.
        const void* vertexData;
        const void* colorData;
        float color[4];
        // Empty unless the colour array was on, its pointer was set and the vertices came through
        // VertexPointer.
        std::vector<uint32_t> colors;  // copied: the caller may free its array
    };
    struct Quad {
        float x[4], y[4], u[4], v[4];
        RGBAColor c[4];
    };
    struct Text {
        CTTFont* font;
        int align;
        float fx, fy;
        std::wstring text;
        float color[4];
        // The limit is only noted, not applied: text holds the whole string even when the limit is
        // shorter.
        int limit;  // -1 when formatted
    };

    std::vector<std::string> calls;
    std::vector<Prim> prims;
    std::vector<ArrayDraw> arrayDraws;
    std::vector<Quad> quads;
    std::vector<Text> texts;
    // Starts as opaque white and outlives Reset, so a test that depends on the colour after a
    // Reset must set it again.
    float current[4] = {1, 1, 1, 1};
    float textColor[4] = {1, 1, 1, 1};
    bool colorArray = false;
    int vertexStride = 0, vertexFormat = -1;
    const void* vertexData = nullptr;
    const void* colorData = nullptr;
    // Guards prims.back(), which is undefined on an empty list: a Vertex outside Begin and End
    // appears in calls but adds no vertex.
    bool inPrim = false;
    int blendSrc = -1, blendDst = -1;  // last SetBlendFunc
    // The argument of the latest Scale, not a product, and PopMatrix does not restore it: Scale(2)
    // and then Scale(3) leaves 3, not 6.
    float lastScale = 0.0f;
    bool captureText = false;

    void Record(const char* name) { calls.push_back(name); }
    // Puts a caller's own marker into the same list as the primitive calls, so their relative
    // order can be checked.
    void Note(const char* name) { Record(name); }
    // Matches whole names, so "DrawLine" does not count "DrawLineI". Each comparison adds 0 or 1.
    int Count(const char* name) const {
        int n = 0;
        for (const std::string& c : calls) n += c == name;
        return n;
    }
    // Returns the first exact match, or null. The pointer leads into texts, so the next captured
    // text or a Reset can invalidate it.
    const Text* FindText(const std::wstring& s) const {
        for (const Text& t : texts)
            if (t.text == s) return &t;
        return nullptr;
    }
    // Clears the lists only. Colours, array pointers, blend factors, the last scale and
    // captureText keep their values, so draws after a Reset still record the state set before it.
    void Reset() {
        calls.clear();
        prims.clear();
        arrayDraws.clear();
        quads.clear();
        texts.clear();
    }
    // For a renderer that has no view of its own; OwnView already makes the same call.
    void MakeBatchers() { InitOwnedObjects(); }

    bool Init() override { Record("Init"); return true; }
    void InitStars() override { Record("InitStars"); }
    void DrawStars() override { Record("DrawStars"); }
    void DrawLevelGeometry() override { Record("DrawLevelGeometry"); }
    void DrawCursor(float, float, float) override { Record("DrawCursor"); }

    // --- colours, points, lines -------------------------------------------
    void SetColor(float r, float g, float b, float a) override {
        current[0] = r;
        current[1] = g;
        current[2] = b;
        current[3] = a;
        Record("SetColor");
    }
    // Only the name is kept: current does not change, so later vertices still carry the colour of
    // the last SetColor.
    void SetColorV(const float*) override { Record("SetColorV"); }
    void SetColorRGBA(const float*) override { Record("SetColorRGBA"); }
    void SetPointSize(float) override { Record("SetPointSize"); }
    void EnablePointSmooth() override { Record("EnablePointSmooth"); }
    void DisablePointSmooth() override { Record("DisablePointSmooth"); }
    void DrawPoint(float, float) override { Record("DrawPoint"); }
    void DrawPointI(int, int) override { Record("DrawPointI"); }
    void SetLineWidth(float) override { Record("SetLineWidth"); }
    void EnableLineSmooth() override { Record("EnableLineSmooth"); }
    void DisableLineSmooth() override { Record("DisableLineSmooth"); }
    void DrawLine(float, float, float, float) override { Record("DrawLine"); }
    void DrawLineI(int, int, int, int) override { Record("DrawLineI"); }
    void DrawRectOutline(float, float, float, float) override { Record("DrawRectOutline"); }

    // --- immediate mode -----------------------------------------------------
    void Begin(int primitive) override {
        prims.push_back(Prim{primitive, {}});
        inPrim = true;
        Record("Begin");
    }
    void End(int) override {
        inPrim = false;
        Record("End");
    }
    void Vertex(const float* p) override {
        if (inPrim)
            prims.back().vertices.push_back(Vtx{p[0], p[1], p[2], current[0], current[1], current[2], current[3]});
        Record("Vertex");
    }
    void EnablePolygonSmooth() override { Record("EnablePolygonSmooth"); }
    void DisablePolygonSmooth() override { Record("DisablePolygonSmooth"); }
    void DrawQuadColored(const float* x, const float* y, const float* u, const float* v, const RGBAColor* c,
                         bool) override {
        Quad q;
        // Copies four corners, so each array must hold at least four entries. The quad stays
        // readable after the caller's arrays are gone.
        for (int k = 0; k < 4; ++k) {
            q.x[k] = x[k];
            q.y[k] = y[k];
            q.u[k] = u[k];
            q.v[k] = v[k];
            q.c[k] = c[k];
        }
        quads.push_back(q);
        Record("DrawQuadColored");
    }
    void DrawQuad(float, float, float, float, float, float, float, float, bool) override { Record("DrawQuad"); }
    void DrawRect(float, float, float, float, bool) override { Record("DrawRect"); }
    void DrawRectCentered(float, float, bool) override { Record("DrawRectCentered"); }
    void DrawSquareCentered(float, bool) override { Record("DrawSquareCentered"); }
    void EnableTexturing() override { Record("EnableTexturing"); }
    void DisableTexturing() override { Record("DisableTexturing"); }
    // The image is an empty pointer, so code under test has to cope with a grab that yields
    // nothing.
    CSmartPtr<CImage> GrabFrameBuffer(int) override {
        Record("GrabFrameBuffer");
        return CSmartPtr<CImage>();
    }

    // --- arrays ---------------------------------------------------------------
    void EnableColorArray() override {
        colorArray = true;
        Record("EnableColorArray");
    }
    void DisableColorArray() override {
        colorArray = false;
        Record("DisableColorArray");
    }
    void EnableTexCoordArray() override { Record("EnableTexCoordArray"); }
    void DisableTexCoordArray() override { Record("DisableTexCoordArray"); }
    void EnableVertexArray() override { Record("EnableVertexArray"); }
    void DisableVertexArray() override { Record("DisableVertexArray"); }
    // Size, type and stride are dropped. DrawArrays therefore reads the data as tightly packed
    // 32-bit colours.
    void ColorPointer(int, int, int, const void* data) override {
        colorData = data;
        Record("ColorPointer");
    }
    void TexCoordPointer(int, int, int, const void*) override { Record("TexCoordPointer"); }
    void VertexPointer(int, int, int stride, const void* data) override {
        vertexStride = stride;
        // Clears a format left by an earlier InterleavedArrays; without this DrawArrays would not
        // copy the separate colours.
        vertexFormat = -1;
        vertexData = data;
        Record("VertexPointer");
    }
    void InterleavedArrays(int format, int stride, const void* data) override {
        // As in GL: a format without colours switches the colour array off.
        colorArray = format == RV_C4UB_V2F || format == RV_T2F_C4UB_V3F;
        // Any format other than -1 makes DrawArrays leave colors empty, since interleaved colours
        // lie inside the vertex data.
        vertexFormat = format;
        vertexStride = stride;
        vertexData = data;
        Record("InterleavedArrays");
    }
    void DrawArrays(int primitive, int first, int count) override {
        // The values follow the field order of ArrayDraw, so a field added or moved there must be
        // matched here. The last two braces start color at zero and colors empty.
        ArrayDraw d{primitive, first, count, colorArray, vertexFormat, vertexStride, vertexData, colorData, {}, {}};
        for (int k = 0; k < 4; ++k) d.color[k] = current[k];
        if (colorArray && colorData && vertexFormat == -1)
            d.colors.assign(static_cast<const uint32_t*>(colorData), static_cast<const uint32_t*>(colorData) + count);
        arrayDraws.push_back(d);
        Record("DrawArrays");
    }
    void SetBlendFunc(int src, int dst) override {
        blendSrc = src;
        blendDst = dst;
        Record("SetBlendFunc");
    }

    // --- frame, matrices, cameras -------------------------------------------
    void Clear() override { Record("Clear"); }
    CSmartPtr<CCamera> CreateCamera() override {
        Record("CreateCamera");
        return CSmartPtr<CCamera>();
    }
    void SetOrtho(float, float, float, float, float, float) override { Record("SetOrtho"); }
    void BeginWorld() override { Record("BeginWorld"); }
    void EndFrame() override { Record("EndFrame"); }
    void MatrixMode(int) override { Record("MatrixMode"); }
    void LoadIdentity() override { Record("LoadIdentity"); }
    void PushMatrix() override { Record("PushMatrix"); }
    void PopMatrix() override { Record("PopMatrix"); }
    void Translate(float, float, float) override { Record("Translate"); }
    void Rotate(float, float, float, float) override { Record("Rotate"); }
    void Scale(float s) override {
        lastScale = s;
        Record("Scale");
    }
    void Begin2D() override { Record("Begin2D"); }
    void End2D() override { Record("End2D"); }
    void RasterPos(float, float) override { Record("RasterPos"); }
    // Reports the origin whatever RasterPos was given, so the caller's variables are always set.
    void GetRasterPos(float& x, float& y) override {
        x = y = 0.0f;
        Record("GetRasterPos");
    }
    void EnableColorWrites() override { Record("EnableColorWrites"); }
    void DisableColorWrites() override { Record("DisableColorWrites"); }
    void EnableDepthWrites() override { Record("EnableDepthWrites"); }
    void DisableDepthWrites() override { Record("DisableDepthWrites"); }
    void EnableDepthTest() override { Record("EnableDepthTest"); }
    void DisableDepthTest() override { Record("DisableDepthTest"); }

    // --- text -----------------------------------------------------------------
    void SetTextColor(float r, float g, float b, float a) override {
        // Without capture the colour goes to the base class and textColor stays as it was. Neither
        // branch adds a name to calls.
        if (!captureText) {
            IBlobRenderer::SetTextColor(r, g, b, a);
            return;
        }
        textColor[0] = r;
        textColor[1] = g;
        textColor[2] = b;
        textColor[3] = a;
    }
    void DrawTextNormalized(CTTFont* font, int align, int, float fx, float fy, const wchar_t* format,
                            ...) override {
        // The game's formatter: its %s takes wide text, as the callers write.
        wchar_t buffer[4096];
        va_list args;
        va_start(args, format);
        // A null or empty format gives -1 without being formatted. va_start has run by then, so
        // va_end must follow on this path too.
        const int n = format && format[0] ? VFormatWide(buffer, 4096, format, args) : -1;
        va_end(args);
        // Also drops a format that comes out empty, such as "%s" with an empty string, so no entry
        // is captured for it.
        if (n <= 0) return;
        if (captureText)
            texts.push_back(Text{font, align, fx, fy, buffer, {textColor[0], textColor[1], textColor[2], textColor[3]}, -1});
        else
            IBlobRenderer::DrawTextNormalizedN(font, align, fx, fy, buffer, -1);
    }
    void DrawTextNormalizedN(CTTFont* font, int align, float fx, float fy, const wchar_t* text, int limit) override {
        if (!captureText) {
            IBlobRenderer::DrawTextNormalizedN(font, align, fx, fy, text, limit);
            return;
        }
        // A null text is stored as an empty string, because a wstring cannot be built from null.
        // Unlike the formatted call, this one keeps empty texts as entries.
        texts.push_back(
            Text{font, align, fx, fy, text ? text : L"", {textColor[0], textColor[1], textColor[2], textColor[3]}, limit});
    }

protected:
    // A device of this renderer's own that only gives the view size.
    void OwnView(int viewW, int viewH) {
        device.reset(new GLRenderDevice);
        device->SetViewSize(viewW, viewH);
        InitOwnedObjects();
        zoom = 1.0f;
        // Dividing by 2.0f keeps the half of an odd size: a width of 1000 gives -500 to 500, a
        // width of 5 gives -2.5 to 2.5. Top is the positive side, so y grows upwards.
        viewLeft = -viewW / 2.0f;
        viewRight = viewW / 2.0f;
        viewBottom = -viewH / 2.0f;
        viewTop = viewH / 2.0f;
    }

    // Null until OwnView runs. The renderer owns it, and a second OwnView replaces and frees the
    // earlier one.
    std::unique_ptr<GLRenderDevice> device;
};

class FakeRenderer : public RecordingRenderer {
public:
    // The view and batchers are ready once construction ends. FakeRenderer(640, 480) spans -320 to
    // 320 and -240 to 240. A test that wants text in the batcher can turn captureText off
    // afterwards.
    explicit FakeRenderer(int viewW = 1000, int viewH = 800) {
        OwnView(viewW, viewH);
        captureText = true;
    }
};

// The number of quads a batcher holds for one texture, over both lists.
inline int QuadsIn(CBatcher* b, Texture* t)
{
    // A texture may have several batches in either list, so the counts are summed. Four entries
    // make a quad: batches with counts 8 and 4 give 2 + 1 = 3. The batcher must not be null.
    int n = 0;
    for (int list : {CBatcher::kNormalList, CBatcher::kAdditiveList})
        for (const QuadBatch* q : b->GetList(list))
            if (q->texture == t)
                n += q->count / 4;
    return n;
}
