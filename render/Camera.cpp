// Cameras: box and viewport state, applied to GL by CGLCamera while active.
#include "render/Camera.h"

#include <GL/gl.h>
#include <GL/glu.h>

// The camera stores a projection box, a view direction and a viewport, and sends them to GL only
// while it is active. Before Activate the setters just store values; Activate then applies all
// three parts, and later setter calls apply their own part at once. Fields written directly reach
// GL only when the matching Apply method runs.
CCamera::CCamera()
    : nearZ(1.0f), farZ(2.0f), left(-0.5f), right(0.5f), top(0.5f), bottom(-0.5f),
      eye{0.0f, 0.0f, 0.0f}, side{-1.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f}, look{0.0f, 0.0f, -1.0f},
      viewportLeft(0.0f), viewportRight(1.0f), viewportTop(1.0f), viewportBottom(0.0f), width(2),
      height(2), perspective(true), active(false) {}

CCamera::~CCamera() {}

void CCamera::SetViewSize(int w, int h) {
    width = (w & 1) ? w + 1 : w;
    height = (h & 1) ? h + 1 : h;
    ApplyViewport();
}

void CCamera::SetBox(float n, float f, float l, float r, float t, float b) {
    nearZ = n;
    farZ = f;
    left = l;
    right = r;
    top = t;
    bottom = b;
    perspective = false;
    ApplyProjection();
}

void CCamera::Activate() {
    if (active) return;
    // Set first, because the Apply methods return early while it is false. The modelview goes
    // last, which leaves GL_MODELVIEW as the current matrix mode.
    active = true;
    ApplyProjection();
    ApplyViewport();
    ApplyModelView();
}

void CGLCamera::ApplyProjection() {
    if (!active) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (perspective)
        glFrustum(left, right, bottom, top, nearZ, farZ);
    else
        glOrtho(left, right, bottom, top, nearZ, farZ);
}

void CGLCamera::ApplyModelView() {
    if (!active) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // gluLookAt takes a target point, so the direction is added to the eye.
    gluLookAt(eye[0], eye[1], eye[2], eye[0] + look[0], eye[1] + look[1], eye[2] + look[2], up[0], up[1],
              up[2]);
}

void CGLCamera::ApplyViewport() {
    if (!active) return;
    // A width of 800 with fractions 0.25 and 0.75 gives x = 200 and w = 400.
    GLint x = static_cast<GLint>(static_cast<float>(width) * viewportLeft);
    GLint y = static_cast<GLint>(static_cast<float>(height) * viewportBottom);
    GLsizei w = static_cast<GLsizei>((viewportRight - viewportLeft) * static_cast<float>(width));
    GLsizei h = static_cast<GLsizei>((viewportTop - viewportBottom) * static_cast<float>(height));
    glViewport(x, y, w, h);
}
