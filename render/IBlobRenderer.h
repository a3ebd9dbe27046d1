// The renderer interface through which every drawing part reaches OpenGL:
// fixed-function primitives, arrays, blending, matrices and cameras, 2D
// passes, text, the two batchers, the view rectangle and the zoom, and the
// passes of one frame. Drawing code passes the small indices below instead
// of GL constants. GLBlobRenderer (render/GLBlobRenderer.h) is the one
// implementation; tests may derive recording renderers from this class.
//
// Who defines what: the primitive, camera, frame, zoom, vignette, cursor,
// particle and text members are defined by the renderer's own files. The
// HUD/overlay members (DrawHUD, DrawSizeGoal, DrawScriptOverlay, DrawPageDim,
// DrawLogo) are defined with the HUD code (render/Hud*.cpp) and the
// orbit-trace members (DrawOrbitTraces, StepOrbitTraces, ResetOrbitTraces)
// with the backdrop code (render/Backdrop*.cpp); the star field, walls and
// mote passes are GLBlobRenderer overrides that call the backdrop and
// mote-look code.
#pragma once

#include <cstdint>
#include <vector>

#include "core/RefCount.h"
#include "render/Color.h"

class CBatcher;
class CCamera;
class CImage;
class CTTFont;
class CBlobiverse;
class CBlob;
class CStatGraph;
class CParticleSystemRenderer;
class SoundSystem;

// Index tables: the renderer's enumerations, looked up as GL constants.
enum RenderPrimitive {
    RP_POINTS = 0, RP_LINE_STRIP = 1, RP_LINE_LOOP = 2, RP_LINES = 3, RP_TRIANGLE_STRIP = 4,
    RP_TRIANGLE_FAN = 5, RP_TRIANGLES = 6, RP_QUAD_STRIP = 7, RP_QUADS = 8, RP_POLYGON = 9
};
enum RenderBlendFactor {
    RB_ZERO = 0, RB_ONE = 1, RB_SRC_COLOR = 2, RB_ONE_MINUS_SRC_COLOR = 3, RB_DST_COLOR = 4,
    RB_ONE_MINUS_DST_COLOR = 5, RB_SRC_ALPHA = 6, RB_ONE_MINUS_SRC_ALPHA = 7, RB_DST_ALPHA = 8,
    RB_ONE_MINUS_DST_ALPHA = 9, RB_SRC_ALPHA_SATURATE = 10
};
enum RenderDataType {
    RD_BYTE = 0, RD_UNSIGNED_BYTE = 1, RD_SHORT = 2, RD_UNSIGNED_SHORT = 3, RD_INT = 4,
    RD_UNSIGNED_INT = 5, RD_FLOAT = 6, RD_DOUBLE = 7
};
enum RenderVertexFormat { RV_T2F_C4UB_V3F = 0, RV_C4UB_V2F = 1, RV_V2F = 2 };
enum RenderMatrixMode { RM_MODELVIEW = 0, RM_PROJECTION = 1, RM_TEXTURE = 2 };

// GL constant of an index; 0 for an index outside its table.
unsigned int GLPrimitive(int index);
unsigned int GLBlendFactor(int index);
unsigned int GLDataType(int index);
unsigned int GLVertexFormat(int index);
unsigned int GLMatrixMode(int index);

// One background star.
struct StarMote {
    float x, y, driftX, driftY, spin, birthTime;
};

class IBlobRenderer {
public:
    enum { kMaxStars = 5000, kOrbitTraces = 20, kOrbitPoints = 1000, kParticleRenderers = 6 };

    IBlobRenderer();
    virtual ~IBlobRenderer();

    // --- slots with bodies here -------------------------------------------
    virtual void Update(float seconds);
    virtual void Render(SoundSystem* sound);
    virtual bool Init() = 0;
    virtual void OnLevelStart();
    virtual void InitStars() = 0;
    virtual void DrawTextNormalized(CTTFont* font, int align, int unused, float fx, float fy,
                                    const wchar_t* format, ...);
    virtual void DrawTextNormalizedN(CTTFont* font, int align, float fx, float fy,
                                     const wchar_t* text, int limit);
    virtual void DrawTextWorld(CTTFont* font, int align, float wx, float wy, const wchar_t* format, ...);
    virtual void DrawTextScreen(CTTFont* font, int align, float x, float y, const wchar_t* format, ...);
    virtual void SetTextColor(float r, float g, float b, float a);
    virtual void SetTextColorV(const float* rgba);
    virtual void SetTextColorRGBA(const RGBAColor& c);
    virtual void FlushHUD();
    virtual void FlushWorld();

    // --- primitive layer (pure) -------------------------------------------
    virtual void SetColor(float r, float g, float b, float a) = 0;
    virtual void SetColorV(const float* rgba) = 0;
    virtual void SetColorRGBA(const float* rgba) = 0;
    virtual void SetPointSize(float size) = 0;
    virtual void EnablePointSmooth() = 0;
    virtual void DisablePointSmooth() = 0;
    virtual void DrawPoint(float x, float y) = 0;
    virtual void DrawPointI(int x, int y) = 0;
    virtual void SetLineWidth(float width) = 0;
    virtual void EnableLineSmooth() = 0;
    virtual void DisableLineSmooth() = 0;
    virtual void DrawLine(float x0, float y0, float x1, float y1) = 0;
    virtual void DrawLineI(int x0, int y0, int x1, int y1) = 0;
    virtual void DrawRectOutline(float x, float y, float w, float h) = 0;
    virtual void Vertex(const float* xyz) = 0;
    virtual void Begin(int primitive) = 0;
    virtual void End(int primitive = 0) = 0;
    virtual void EnablePolygonSmooth() = 0;
    virtual void DisablePolygonSmooth() = 0;
    // Per corner: colour, then (when textured) texture coordinate, then vertex.
    virtual void DrawQuadColored(const float* x, const float* y, const float* u, const float* v,
                                 const RGBAColor* colors, bool textured) = 0;
    virtual void DrawQuad(float x0, float y0, float x1, float y1, float x2, float y2,
                          float x3, float y3, bool textured) = 0;
    virtual void DrawRect(float x0, float x1, float y0, float y1, bool textured) = 0;
    virtual void DrawRectCentered(float halfW, float halfH, bool textured) = 0;
    virtual void DrawSquareCentered(float half, bool textured) = 0;
    virtual void EnableTexturing() = 0;
    virtual void DisableTexturing() = 0;
    // 1, 3 or 4 components, else null. The size is the view size with each
    // side raised by its remainder modulo 4; rows bottom first.
    virtual CSmartPtr<CImage> GrabFrameBuffer(int components) = 0;
    virtual void EnableColorArray() = 0;
    virtual void DisableColorArray() = 0;
    virtual void EnableTexCoordArray() = 0;
    virtual void DisableTexCoordArray() = 0;
    virtual void EnableVertexArray() = 0;
    virtual void DisableVertexArray() = 0;
    virtual void ColorPointer(int size, int type, int stride, const void* data) = 0;
    virtual void TexCoordPointer(int size, int type, int stride, const void* data) = 0;
    virtual void VertexPointer(int size, int type, int stride, const void* data) = 0;
    virtual void DrawArrays(int primitive, int first, int count) = 0;
    virtual void InterleavedArrays(int format, int stride, const void* data) = 0;
    virtual void SetBlendFunc(int src, int dst) = 0;
    virtual void Clear() = 0;
    virtual CSmartPtr<CCamera> CreateCamera() = 0;
    virtual void SetOrtho(float left, float right, float bottom, float top, float nearZ, float farZ) = 0;
    virtual void BeginWorld() = 0;
    virtual void EndFrame() = 0;
    virtual void MatrixMode(int mode) = 0;
    virtual void LoadIdentity() = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translate(float x, float y, float z) = 0;
    // glRotatef(angle, x, y, z): the angle comes last here.
    virtual void Rotate(float x, float y, float z, float angle) = 0;
    virtual void Scale(float s) = 0;
    // Pixel projection (0..W, 0..H, y up); End2D pops it again.
    virtual void Begin2D() = 0;
    virtual void End2D() = 0;
    virtual void RasterPos(float x, float y) = 0;
    virtual void GetRasterPos(float& x, float& y) = 0;
    virtual void EnableColorWrites() = 0;
    virtual void DisableColorWrites() = 0;
    virtual void EnableDepthWrites() = 0;
    virtual void DisableDepthWrites() = 0;
    virtual void EnableDepthTest() = 0;
    virtual void DisableDepthTest() = 0;
    virtual void DrawStars() = 0;
    virtual void DrawCursor(float x, float y, float size) = 0;
    virtual void DrawLevelGeometry() = 0;
    virtual void DrawBlobs();

    // --- view size, zoom, view ---------------------------------------------
    // The device's view size; 0 x 0 and a log line while no device exists.
    void GetViewSize(int& width, int& height);
    void ClampZoom(bool snap);
    void SetTargetZoom(float value);
    void ScaleTargetZoom(float factor);
    void SnapZoom(float value);
    void SmoothZoom();
    // Computes the view rectangle of this frame from the player's position
    // and the arena bounds (frame steps 3 to 5).
    void ComputeViewRect();

    // --- passes of the frame -------------------------------------------------
    void DrawLevelVignette(float x, float y, float halfW, float halfH);
    void DrawScreenVignette();
    void DrawParticles();
    void DrawAchievementNote();
    void CreateParticleRenderers();
    // HUD and overlays (render/Hud*.cpp).
    void DrawHUD(SoundSystem* sound);
    void DrawSizeGoal();
    void DrawScriptOverlay();
    void DrawPageDim(float alpha, bool narrow);
    void DrawLogo(float alpha);
    // Orbit traces (render/Backdrop*.cpp).
    void DrawOrbitTraces();
    bool StepOrbitTraces();
    void ResetOrbitTraces();

    // True when the box lies wholly outside the view rectangle.
    bool IsOutsideView(float x, float y, float halfW, float halfH) const {
        return viewBottom > y + halfH || viewTop < y - halfH || viewLeft > x + halfW ||
               viewRight < x - halfW;
    }

    CBatcher* GetWorldBatcher() const { return worldBatcher; }
    CBatcher* GetHUDBatcher() const { return hudBatcher; }
    CBlobiverse* GetWorld() const { return world; }
    void SetWorld(CBlobiverse* w) { world = w; }
    float GetZoom() const { return zoom; }
    void SetPointer(int x, int y) { pointerX = x; pointerY = y; }

    static const RGBAColor kBackgroundColor;  // (9, 3.5, 33) / 255, alpha 1

    // --- state of the frame (read and written by the passes) ---------------
    bool statDisplay;           // frame-rate text on
    CBatcher* worldBatcher;     // world units and immediate overlays
    CBatcher* hudBatcher;       // 2D text and overlays, drawn inside Begin2D
    CStatGraph* statGraph;
    CBlobiverse* world;
    float lookClock;            // seconds since level start x sqrt(time warp)
    float backdropClock;        // seconds since level start x display time scale
    float viewLeft, viewRight, viewTop, viewBottom;
    float zoom;                 // pixels per world unit this frame
    float targetZoom;
    float fitZoom;
    float maxZoom;
    float marginX, marginY;     // 50 pixels in world units
    float starParallax;
    int pointerX, pointerY;     // pixels, y down from the top of the view
    float worldAlpha;
    CParticleSystemRenderer* particleRenderers[kParticleRenderers];

    // --- backdrop and orbit-trace storage (used by render/Backdrop*.cpp) ---
    StarMote stars[kMaxStars];
    int starCount;
    float orbitTraces[kOrbitTraces][kOrbitPoints][2];
    int32_t orbitKinds[kOrbitTraces];
    int32_t orbitPointCounts[kOrbitTraces];
    int32_t orbitWorkCounts[kOrbitTraces];
    int currentTrace;
    int shownTraces;
    float orbitAlpha;           // 1 at construction
    float smoothedVelocity[2];
    float ellipse[3];           // eccentricity, semi-major axis, orientation
    uint8_t carrierPresent;
    std::vector<CBlob> orbitCopies;  // the player first, then attractors and carriers

protected:
    // The world drawn: the one set by SetWorld, else TheBlobiverse.
    CBlobiverse* World() const;
    // Batchers and statistics graph, made when absent (Init).
    void InitOwnedObjects();
    // Largest radius among the arena's circle walls, 0 without any.
    float LargestArenaCircle() const;
    // Whether the arena's first wall is a circle (false without walls).
    bool FirstWallIsCircle(float* radius = nullptr) const;

private:
    void* ownedNoiseEntries[2];  // the world's noise sprite entries made here

    IBlobRenderer(const IBlobRenderer&) = delete;
    IBlobRenderer& operator=(const IBlobRenderer&) = delete;
};

// The renderer, or null before game initialisation.
IBlobRenderer* GetBlobRenderer();
void SetBlobRenderer(IBlobRenderer* renderer);

// Detail level: 0 everything, 1 no star sparkles, other values also no
// feeding glow and no particles.
void ApplyRenderDetail(int level, IBlobRenderer* renderer);
