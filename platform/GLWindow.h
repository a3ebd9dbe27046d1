// The game window with its OpenGL compatibility context: double-buffered
// RGBA at a chosen colour depth, no depth or stencil buffer. The GL
// attributes are fixed before the window exists, so the colour depth is an
// argument of Create. Also buffer swap, swap interval, fullscreen display
// modes and the drawable size. SDL stays inside platform/: the window is
// handed out only as an opaque handle and an id for the event side.
#pragma once

#include <cstdint>
#include <string>

struct GLWindowDesc {
    std::string title;        // UTF-8
    int x = 25, y = 25;       // windowed position
    int width = 1024, height = 768;  // windowed client size
    int colourBits = 32;      // 32/24 -> 8:8:8, 16 -> 5:6:5, 8 -> 3:3:2
    bool fullscreen = false;  // desktop display mode of the first display
    bool resizable = true;
    bool hidden = false;      // create without showing (tests, later Show)
};

struct DisplayMode {
    int width = 0, height = 0, bitsPerPixel = 0, refreshRate = 0;
};

class CGLWindow {
public:
    CGLWindow();
    ~CGLWindow();  // Destroy

    // Sets the GL attributes, then makes the window. When the requested depth
    // has no visual, tries the default visual once and logs a warning.
    bool Create(const GLWindowDesc& desc);
    void Destroy();  // context first, then the window
    bool IsCreated() const { return window != nullptr; }

    // The GL context of this window, made current. False with the reason in
    // GetLastError().
    bool CreateContext();
    void DestroyContext();
    bool HasContext() const { return context != nullptr; }
    bool MakeCurrent();

    void Swap();
    // 0 or 1. False when the driver refuses (not an error: Xvfb refuses).
    bool SetSwapInterval(int interval);

    // Switches to fullscreen with the given mode (0 x 0: the desktop mode)
    // or back to a window, where the size from before is restored.
    bool SetFullscreen(bool on, int modeWidth = 0, int modeHeight = 0);
    bool IsFullscreen() const { return fullscreen; }

    void Show();
    void Hide();
    void Minimise();
    void Raise();
    void SetTitle(const std::string& utf8Title);
    // The window's icon from straight RGBA pixels, rows top down.
    void SetIcon(const unsigned char* rgba, int width, int height);

    // Pixel size of what GL draws into; use this for the view size.
    void GetDrawableSize(int& w, int& h) const;
    void GetWindowSize(int& w, int& h) const;
    void SetWindowSize(int w, int h);

    // Opaque handle (the SDL window) and window id, for the event pump.
    void* GetNativeHandle() const { return window; }
    uint32_t GetWindowId() const;

    // Colour bits of the visual actually obtained (red + green + blue).
    int GetColourBits() const { return colourBits; }
    const std::string& GetLastError() const { return lastError; }

    static int GetNumDisplays();
    static bool GetDesktopMode(int display, DisplayMode& mode);
    // Usable area of a display (without task bars), false when unknown.
    static bool GetUsableBounds(int display, int& x, int& y, int& w, int& h);

private:
    CGLWindow(const CGLWindow&) = delete;
    CGLWindow& operator=(const CGLWindow&) = delete;

    void* window;   // SDL_Window*
    void* context;  // SDL_GLContext
    bool fullscreen;
    bool videoInit;
    bool finishEachFrame;
    int colourBits;
    int restoreW, restoreH;  // windowed size to come back to
    std::string lastError;
};
