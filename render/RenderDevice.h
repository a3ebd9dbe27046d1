// The one GL drawing context of the game window and the view size that every
// 2D layout uses. The view size is the drawable size made even and raised to
// at least 800 x 600; the shortfalls tell the pointer code how much of a
// small window's layout lies outside it.
#pragma once

#include <cstdint>

class CGLWindow;

class GLRenderDevice {
public:
    GLRenderDevice();   // becomes the device GetRenderDevice returns
    virtual ~GLRenderDevice();  // Deinit; GetRenderDevice returns null after

    // Creates and makes current the GL context of the window (which was made
    // with the same colour bits). Logs and returns false on failure.
    virtual bool Init(CGLWindow* window, int colourBits);
    // Releases the context when one is held.
    virtual void Deinit(CGLWindow* window);
    // Swap interval 0 or 1; nothing when unchanged. A refusal is silent.
    virtual void SetVSync(bool on);
    virtual void SetViewSize(int width, int height);
    virtual void BeginFrame() {}
    // Swaps the buffers; both arguments are ignored.
    virtual void Present(int = 0, int = 0);

    bool IsInitialised() const { return window != nullptr; }
    int GetViewWidth() const { return viewWidth; }
    int GetViewHeight() const { return viewHeight; }
    int GetWidthShortfall() const { return widthShortfall; }
    int GetHeightShortfall() const { return heightShortfall; }
    bool GetVSync() const { return vsync != 0; }
    CGLWindow* GetWindow() const { return window; }

private:
    CGLWindow* window;  // the device context: null when not initialised
    bool hasContext;
    int viewWidth, viewHeight;
    int widthShortfall, heightShortfall;
    uint8_t vsync;
};

// The device of the current window, or null while none exists.
GLRenderDevice* GetRenderDevice();
