// SDL2 window and GL compatibility context. See GLWindow.h.
#include "platform/GLWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "core/Log.h"

namespace {

void ColourSizes(int colourBits, int& r, int& g, int& b) {
    if (colourBits == 16) {
        r = 5; g = 6; b = 5;
    } else if (colourBits == 8) {
        r = 3; g = 3; b = 2;
    } else {
        r = 8; g = 8; b = 8;
    }
}

// The attributes must be in place before the window is made: X11 picks the
// visual at creation.
void SetAttributes(int colourBits, bool defaultVisual) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    if (!defaultVisual) {
        int r, g, b;
        ColourSizes(colourBits, r, g, b);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, r);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, g);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, b);
    }
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    // Fixed-function drawing needs the compatibility profile: never core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
}

SDL_Window* Win(void* p) { return static_cast<SDL_Window*>(p); }

bool IsHeadlessDriver(const char* name) {
    return name && (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0);
}

// The video subsystem is started once and kept for the process: closing and
// reopening the display connection at every window re-creation can fail
// (seen under Xvfb), and the event side uses the same connection. Without a
// display SDL falls back to a driver that shows nothing; that one is taken
// only when SDL_VIDEODRIVER names it, so a missing display is a window that
// cannot be made rather than a game running unseen.
bool HoldVideo() {
    static bool held = false;
    if (held) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (IsHeadlessDriver(SDL_GetCurrentVideoDriver()) && !(asked && asked[0])) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display (SDL_VIDEODRIVER=offscreen runs without one)");
        return false;
    }
    held = true;
    return true;
}

}  // namespace

CGLWindow::CGLWindow()
    : window(nullptr), context(nullptr), fullscreen(false), videoInit(false), finishEachFrame(false), colourBits(0),
      restoreW(0), restoreH(0) {}

CGLWindow::~CGLWindow() { Destroy(); }

bool CGLWindow::Create(const GLWindowDesc& desc) {
    Destroy();
    if (!videoInit) {
        if (!HoldVideo()) {
            lastError = SDL_GetError();
            return false;
        }
        videoInit = true;
    }
    // Focus loss must not minimise the window behind the game's back: the
    // window code decides that itself.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    int w = desc.width > 0 ? desc.width : 1024;
    int h = desc.height > 0 ? desc.height : 768;
    SetAttributes(desc.colourBits, false);
    SDL_Window* win = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, w, h, flags);
    if (!win) {
        // The requested depth may have no visual (8 or 16 bits on most X
        // servers): fall back to the default one.
        lastError = SDL_GetError();
        CLog::Warning(L"no visual with %d colour bits, using the default one", desc.colourBits);
        SetAttributes(desc.colourBits, true);
        win = SDL_CreateWindow(desc.title.c_str(), desc.x, desc.y, w, h, flags);
        if (!win) {
            lastError = SDL_GetError();
            return false;
        }
    }
    window = win;
    // A headless driver's swap does not wait for the software rasteriser:
    // frames would queue up without bound, and tearing the context down
    // (on SIGTERM too) would first draw them all.
    finishEachFrame = IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    fullscreen = desc.fullscreen;
    restoreW = w;
    restoreH = h;
    colourBits = desc.colourBits;
    lastError.clear();
    return true;
}

void CGLWindow::Destroy() {
    DestroyContext();
    if (window) {
        SDL_DestroyWindow(Win(window));
        window = nullptr;
    }
    fullscreen = false;
}

bool CGLWindow::CreateContext() {
    if (!window) {
        lastError = "no window";
        return false;
    }
    if (context) return MakeCurrent();
    SDL_GLContext ctx = SDL_GL_CreateContext(Win(window));
    if (!ctx) {
        lastError = SDL_GetError();
        return false;
    }
    context = ctx;
    if (!MakeCurrent()) {
        SDL_GL_DeleteContext(ctx);
        context = nullptr;
        return false;
    }
    int r = 0, g = 0, b = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
    colourBits = r + g + b;
    return true;
}

void CGLWindow::DestroyContext() {
    if (context) {
        SDL_GL_MakeCurrent(Win(window), nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
    }
}

bool CGLWindow::MakeCurrent() {
    if (!window || !context) return false;
    if (SDL_GL_MakeCurrent(Win(window), static_cast<SDL_GLContext>(context)) != 0) {
        lastError = SDL_GetError();
        return false;
    }
    return true;
}

void CGLWindow::Swap() {
    if (!window) return;
    SDL_GL_SwapWindow(Win(window));
    if (finishEachFrame && context) glFinish();
}

void CGLWindow::SetIcon(const unsigned char* rgba, int width, int height) {
    if (!window || !rgba || width <= 0 || height <= 0) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(Win(window), icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
}

bool CGLWindow::SetSwapInterval(int interval) {
    if (!context) return false;
    return SDL_GL_SetSwapInterval(interval ? 1 : 0) == 0;
}

bool CGLWindow::SetFullscreen(bool on, int modeWidth, int modeHeight) {
    if (!window) return false;
    SDL_Window* win = Win(window);
    if (on) {
        if (!fullscreen) SDL_GetWindowSize(win, &restoreW, &restoreH);
        Uint32 flag = SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (modeWidth > 0 && modeHeight > 0) {
            SDL_DisplayMode want{};
            want.w = modeWidth;
            want.h = modeHeight;
            SDL_DisplayMode got{};
            int display = SDL_GetWindowDisplayIndex(win);
            if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &want, &got) && SDL_SetWindowDisplayMode(win, &got) == 0)
                flag = SDL_WINDOW_FULLSCREEN;
        }
        if (SDL_SetWindowFullscreen(win, flag) != 0) {
            lastError = SDL_GetError();
            return false;
        }
        fullscreen = true;
        return true;
    }
    if (SDL_SetWindowFullscreen(win, 0) != 0) {
        lastError = SDL_GetError();
        return false;
    }
    if (fullscreen && restoreW > 0 && restoreH > 0) SDL_SetWindowSize(win, restoreW, restoreH);
    fullscreen = false;
    return true;
}

void CGLWindow::Show() {
    if (window) SDL_ShowWindow(Win(window));
}
void CGLWindow::Hide() {
    if (window) SDL_HideWindow(Win(window));
}
void CGLWindow::Minimise() {
    if (window) SDL_MinimizeWindow(Win(window));
}
void CGLWindow::Raise() {
    if (window) SDL_RaiseWindow(Win(window));
}
void CGLWindow::SetTitle(const std::string& utf8Title) {
    if (window) SDL_SetWindowTitle(Win(window), utf8Title.c_str());
}

void CGLWindow::GetDrawableSize(int& w, int& h) const {
    w = h = 0;
    if (window) SDL_GL_GetDrawableSize(Win(window), &w, &h);
}

void CGLWindow::GetWindowSize(int& w, int& h) const {
    w = h = 0;
    if (window) SDL_GetWindowSize(Win(window), &w, &h);
}

void CGLWindow::SetWindowSize(int w, int h) {
    if (window) SDL_SetWindowSize(Win(window), w, h);
}

uint32_t CGLWindow::GetWindowId() const { return window ? SDL_GetWindowID(Win(window)) : 0; }

namespace {
// Display queries work before any window exists.
struct VideoScope {
    bool ok;
    VideoScope() : ok(HoldVideo()) {}
};
}  // namespace

int CGLWindow::GetNumDisplays() {
    VideoScope video;
    int n = SDL_GetNumVideoDisplays();
    return n < 0 ? 0 : n;
}

bool CGLWindow::GetDesktopMode(int display, DisplayMode& mode) {
    VideoScope video;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(display, &m) != 0) return false;
    mode.width = m.w;
    mode.height = m.h;
    mode.bitsPerPixel = SDL_BITSPERPIXEL(m.format);
    mode.refreshRate = m.refresh_rate;
    return true;
}

bool CGLWindow::GetUsableBounds(int display, int& x, int& y, int& w, int& h) {
    VideoScope video;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
    x = r.x;
    y = r.y;
    w = r.w;
    h = r.h;
    return true;
}
