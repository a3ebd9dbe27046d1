// The GL context of the game window and the view size. See RenderDevice.h.
#include "render/RenderDevice.h"

#include <GL/gl.h>

#include <string>

#include "core/Log.h"
#include "platform/GLWindow.h"

namespace {
GLRenderDevice* g_device = nullptr;

std::wstring Widen(const char* text) {
    std::wstring out;
    if (!text) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += static_cast<wchar_t>(*p);  // the version string is ASCII
    return out;
}
}  // namespace

GLRenderDevice* GetRenderDevice() { return g_device; }

GLRenderDevice::GLRenderDevice()
    : window(nullptr), hasContext(false), viewWidth(0), viewHeight(0), widthShortfall(0),
      heightShortfall(0), vsync(0) {
    g_device = this;
}

GLRenderDevice::~GLRenderDevice() {
    Deinit(window);
    if (g_device == this) g_device = nullptr;
}

bool GLRenderDevice::Init(CGLWindow* win, int colourBits) {
    CLog::Printf(L"Initializing GLRenderDevice...");
    if (!win || !win->IsCreated()) {
        CLog::Error(L"Failed to get device context");
        return false;
    }
    // The window was made with its pixel format (the GL attributes come
    // before the window on this platform); a different depth asked for now
    // cannot be honoured.
    (void)colourBits;
    if (!win->CreateContext()) {
        CLog::Error(L"Failed to create GL context");
        return false;
    }
    if (!win->MakeCurrent()) {
        CLog::Error(L"Failed to make GL current context");
        win->DestroyContext();
        return false;
    }
    window = win;
    hasContext = true;
    CLog::Printf(L"OpenGL version: %s", Widen(reinterpret_cast<const char*>(glGetString(GL_VERSION))).c_str());
    // Swap interval 0; the stored flag stays 0, so SetVSync(true) takes effect.
    win->SetSwapInterval(0);
    return true;
}

void GLRenderDevice::Deinit(CGLWindow* win) {
    if (!window) return;
    CLog::Printf(L"Deinitializing GLRenderDevice");
    CGLWindow* w = win ? win : window;
    if (hasContext) w->DestroyContext();
    hasContext = false;
    window = nullptr;
}

void GLRenderDevice::SetVSync(bool on) {
    uint8_t flag = on ? 1 : 0;
    if (flag == vsync) return;
    vsync = flag;
    if (window) window->SetSwapInterval(flag);  // a refusal is not an error
}

void GLRenderDevice::SetViewSize(int width, int height) {
    if (width & 1) width -= 1;
    if (height & 1) height -= 1;
    viewWidth = width < 800 ? 800 : width;
    viewHeight = height < 600 ? 600 : height;
    widthShortfall = width < 800 ? 800 - width : 0;
    heightShortfall = height < 600 ? 600 - height : 0;
}

void GLRenderDevice::Present(int, int) {
    if (window) window->Swap();
}
