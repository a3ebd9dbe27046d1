// Projection, view and viewport of one pass. CCamera holds the box and flags;
// CGLCamera applies them to OpenGL while it is active. Cameras are shared
// through CSmartPtr and live only as long as the pass that made them.
#pragma once

#include "core/RefCount.h"

class CCamera : public CRefCountBase {
public:
    CCamera();
    ~CCamera() override;

    virtual void ApplyProjection() {}
    virtual void ApplyModelView() {}
    virtual void ApplyViewport() {}

    // Stores the size (an odd value is stored plus 1) and re-applies the viewport.
    void SetViewSize(int width, int height);
    // Stores the box, switches to orthographic and re-applies the projection.
    void SetBox(float nearZ, float farZ, float left, float right, float top, float bottom);
    // When not active: marks it active, applies projection, viewport, modelview.
    void Activate();

    float nearZ, farZ;
    float left, right, top, bottom;
    float eye[3];
    float side[3];   // kept, not used by the GL camera
    float up[3];
    float look[3];
    float viewportLeft, viewportRight, viewportTop, viewportBottom;  // fractions of the view
    int width, height;
    bool perspective;
    bool active;
};

class CGLCamera : public CCamera {
public:
    void ApplyProjection() override;
    void ApplyModelView() override;
    void ApplyViewport() override;
};
