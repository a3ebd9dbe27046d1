// Entry, window (re-)creation, the paced frame loop and the window procedure.
#include "app/GameWindow.h"

#include "app/FramePacing.h"
#include "app/GameState.h"
#include "app/LevelFlow.h"
#include "app/Lifecycle.h"
#include "core/CommandArgs.h"
#include "core/ConsoleVars.h"
#include "core/File.h"
#include "core/Image.h"
#include "core/KeyBindings.h"
#include "core/Localisation.h"
#include "core/Log.h"
#include "core/Timer.h"
#include "platform/Cursor.h"
#include "platform/DebugOutput.h"
#include "platform/Events.h"
#include "platform/Folders.h"
#include "platform/GLWindow.h"
#include "platform/InstanceLock.h"
#include "platform/LaunchUrl.h"
#include "platform/MessageBox.h"
#include "render/IBlobRenderer.h"
#include "render/RenderDevice.h"
#include "sound/SoundSystem.h"
#include "ui/AchievementNotices.h"
#include "ui/MainMenu.h"
#include "ui/MenuPages.h"
#include "ui/OptionCallbacks.h"
#include "ui/SplashScreen.h"
#include "ui/UpdatePage.h"
#include "world/Blobiverse.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// The program's one window.
struct GameWindow
{
    // Null before the first window, after a failed creation and between two windows, so users
    // outside the creation code test it first.
    CGLWindow* window = nullptr;
    CString title;
    // The drawable size in pixels, used to tell whether the pointer has left the client area.
    int width = 0, height = 0;
    int colourBits = 32;
    // The wanted mode on entry to CreateGameWindow, which clears it when fullscreen fails and a
    // windowed one is tried.
    bool isFullscreen = false;
    // Chooses the branch of the frame loop: true runs frames, false sleeps until a message
    // arrives.
    bool isActive = false;
};

GameWindow g_window;
// Remembers the pointer's last side, so the cursor is shown or hidden on crossing the edge and not
// at every move.
bool pointerInClient = true;
// Set from a left press to its release, so that repeated presses can be told from the first.
bool mouseButtonHeld = false;
bool g_quitSeen = false;
int g_pointerX = 0, g_pointerY = 0;
// No window has this size, so the first size seen always counts as a change.
int g_lastSizeW = -1, g_lastSizeH = -1;
bool g_minimised = false;   // a restore then runs the resize steps whatever the size
// Set at the start of each window message. EngineKeyDown and EngineKeyUp read it, so they belong
// inside the handling of a message.
int g_currentScancode = 0;
// Engine key each physical key went down under, so that its release
// reaches that key even when the release translates differently.
int g_keyDownUnder[512];
// The table starts out as zeros, and 0 would read as a recorded key; it therefore has to be filled
// with -1 before its first use.
bool g_keyDownUnderReady = false;

void ResetKeyDownUnder()
{
    for (int& k : g_keyDownUnder)
        k = -1;
    g_keyDownUnderReady = true;
}

void EngineKeyDown(int key)
{
    if (!g_keyDownUnderReady)
        ResetKeyDownUnder();
    CKeyBindings::KeyEvent(key, true);
    // Only engine keys from 0 to 255 are recorded, which keeps -1 for "nothing down". The mask
    // keeps any scan code within the table's 512 entries.
    if (key >= 0 && key <= 255)
        g_keyDownUnder[g_currentScancode & 511] = key;
}

void EngineKeyUp(int key)
{
    if (!g_keyDownUnderReady)
        ResetKeyDownUnder();
    int& under = g_keyDownUnder[g_currentScancode & 511];
    // Typing a without Shift goes down as character 97, but its release translates to 65. Key 97
    // is then released here unless it is the twin of 65. A negative key is tested first, so it
    // never reaches GetKeyState.
    if (under >= 0 && under != key && (key < 0 || CKeyBindings::GetKeyState(key).twin != under))
        CKeyBindings::KeyEvent(under, false);
    // Forgetting the key stops a second release of the same physical key from releasing it again.
    under = -1;
    CKeyBindings::KeyEvent(key, false);
}

void RequestSplashSkip()
{
    if (theSplash)
        theSplash->RequestSkip();
}

void WriteLogLine(const wchar_t* text) { CLog::Printf(L"%s", text); }

void BreakOnAbort(const wchar_t*)
{
    // std::abort runs no destructors, so the log is closed by hand first.
    CLog::Get().Close();
    std::abort();
}

std::string Utf8(const CString& text) { return text.ToUTF8(); }

// The game's icon, made with the other art (rows bottom first, as every
// texture); a missing or unreadable file leaves the system's icon.
void SetGameIcon(CGLWindow& window)
{
    CImageIO_Targa reader;
    CSmartPtr<CImage> image = reader.ReadImage(L"Textures\\VexalIcon.tga");
    // The copy below counts on four bytes per pixel, so any other format is turned away here.
    if (!image || image->GetFormat() != CImage::FORMAT_RGBA)
    {
        CLog::Printf(L"Using the system icon (Textures/VexalIcon.tga missing or not 32-bit)");
        return;
    }
    const int w = image->GetWidth(), h = image->GetHeight();
    std::vector<unsigned char> topDown(size_t(w) * h * 4);
    // Reverses the order of the rows: in an icon 32 pixels high, row 0 of the result is row 31 of
    // the image.
    for (int y = 0; y < h; ++y)
        std::memcpy(&topDown[size_t(y) * w * 4], image->GetPixels() + size_t(h - 1 - y) * w * 4, size_t(w) * 4);
    window.SetIcon(topDown.data(), w, h);
}

// Makes the window hidden, gives it a render device and only then shows it. On failure it returns
// false with w.window null; on success size, device and menus are ready for InitializeGame.
bool CreateGameWindow(GameWindow& w)
{
    CLog::Printf(L"Creating window...");
    GLWindowDesc desc;
    desc.title = Utf8(w.title);
    desc.colourBits = w.colourBits;
    desc.hidden = true;
    if (w.isFullscreen)
    {
        CLog::Printf(L"PC running with %d monitors", CGLWindow::GetNumDisplays());
        DisplayMode mode;
        CGLWindow::GetDesktopMode(0, mode);
        CLog::Printf(L"Current res of primary display: %d x %d", mode.width, mode.height);
        desc.x = desc.y = 0;
        // A desktop size that is zero or negative falls back to 1024 x 768.
        desc.width = mode.width > 0 ? mode.width : 1024;
        desc.height = mode.height > 0 ? mode.height : 768;
    }
    else
    {
        int x, y, aw = 0, ah = 0;
        if (!CGLWindow::GetUsableBounds(0, x, y, aw, ah) || aw <= 50 || ah <= 50)
        {
            aw = 1074;
            ah = 818;
        }
        // The window starts 25 in from the top left and is 50 smaller than the usable area, which
        // leaves an equal margin on every side.
        desc.x = desc.y = 25;
        desc.width = aw - 50;
        desc.height = ah - 50;
    }

    delete w.window;
    w.window = new CGLWindow;
    bool created = false;
    if (w.isFullscreen)
    {
        CLog::Printf(L"Attempting fullscreen mode");
        desc.fullscreen = true;
        created = w.window->Create(desc);
        if (!created)
        {
            CLog::Error(L"Fullscreen setting failed: %d", -1);
            CLog::Warning(L"Couldn't switch to fullscreen; running windowed.");
            // The record is changed along with the description, so the log line below and later
            // readers see the mode that is really in use.
            w.isFullscreen = false;
            desc.fullscreen = false;
        }
    }
    // Serves both as the only attempt in windowed mode and as the second attempt after fullscreen
    // has failed.
    if (!created)
        created = w.window->Create(desc);
    if (!created)
    {
        CLog::Error(L"Window creation failed.");
        delete w.window;
        w.window = nullptr;
        return false;
    }
    Platform::SetMessageWindow(w.window->GetWindowId());
    SetGameIcon(*w.window);
    // The size is read back from the window, since the one granted may differ from the one asked
    // for.
    w.window->GetDrawableSize(w.width, w.height);
    CLog::Printf(L"Using %s mode: %d x %d, %d bpp", w.isFullscreen ? L"fullscreen" : L"windowed", w.width, w.height,
                 w.colourBits);

    // An earlier device is removed before the new one is built, so that two never exist together.
    // Deleting null does nothing.
    delete GetRenderDevice();
    GLRenderDevice* device = new GLRenderDevice;
    // When the device fails, the window made above is taken down as well, so the caller has
    // nothing to undo.
    if (!device->Init(w.window, w.colourBits))
    {
        delete device;
        w.window->Destroy();
        delete w.window;
        w.window = nullptr;
        return false;
    }
    w.window->Show();
    w.isActive = true;
    device->SetViewSize(w.width, w.height);
    // Recording the size here lets the first size message, which only repeats it, pass without
    // rebuilding the menus.
    g_lastSizeW = w.width;
    g_lastSizeH = w.height;
    g_minimised = false;
    // The menus are built after the view size is set, as OnWindowResized also does.
    RebuildMenus();
    // A key held while the previous window closed may never send its release here, so all keys
    // start as up.
    CKeyBindings::ReleaseAllKeys();
    return true;
}

void DestroyGameWindow(GameWindow& w)
{
    CLog::Printf(L"Destroying window...");
    if (!w.window)
        return;
    // The device is shut down first because Deinit still needs the window it was made for.
    if (GLRenderDevice* device = GetRenderDevice())
    {
        device->Deinit(w.window);
        delete device;
    }
    Platform::SetMessageWindow(0);
    w.window->Destroy();
    delete w.window;
    w.window = nullptr;
}

// Runs frames until a quit message has been handled. An active pass handles messages, draws,
// updates and waits, in that order, so the picture shows the state left by the previous update.
void RunFrameLoop(GameWindow& w)
{
    // Two separate stamps: tickStamp measures the time handed to UpdateGame, waitStamp the length
    // of a frame for the busy-wait.
    TickStamp tickStamp = CHiResTimer::GetTicks();
    TickStamp waitStamp = tickStamp;
    FrameStartStamp() = tickStamp;
    g_quitSeen = false;
    for (;;)
    {
        if (w.isActive)
        {
            WindowMessage msg;
            // The queue is emptied before drawing, so input that has arrived is applied before
            // this pass's update.
            while (Platform::PollWindowMessage(msg))
                HandleWindowMessage(msg);
            // A pass that began while active runs to its end, even when one
            // of its messages minimised the window.
            GLRenderDevice* device = GetRenderDevice();
            if (device)
                device->BeginFrame();
            if (IBlobRenderer* renderer = GetBlobRenderer())
                renderer->Render(&g_SoundSystem);
            TickStamp now = CHiResTimer::GetTicks();
            // The time runs from this point in one pass to the same point in the next, so it
            // includes the busy-wait in between.
            float elapsed = float(MillisecondsSince(tickStamp, now));
            tickStamp = now;
            UpdateGame(elapsed);
            // Busy-wait: at most 80 frames a second, measured from the end
            // of the previous wait.
            WaitForFrameEnd(waitStamp);
            CFrameStats::Get().EndFrame();
            FrameStartStamp() = CHiResTimer::GetTicks();
            if (device)   // a failed counter can make elapsed any float: keep the int conversion defined
                device->Present(elapsed > 0.0f && elapsed < 1e6f ? int(elapsed) : 0, 16);
            // A quit is noticed only here, after the pass has been completed and presented.
            if (g_quitSeen)
                return;
        }
        else
        {
            WindowMessage msg;
            // An inactive window blocks here without drawing or ticking, until a message such as a
            // restore makes it active.
            if (!Platform::WaitWindowMessage(msg))
                continue;
            HandleWindowMessage(msg);
            if (g_quitSeen)
                return;
        }
    }
}
}

// --- services -------------------------------------------------------------

void SetDeviceVSync(bool on)
{
    if (GLRenderDevice* device = GetRenderDevice())
        device->SetVSync(on);
}

void* GetGameWindowHandle() { return g_window.window ? g_window.window->GetNativeHandle() : nullptr; }

void OnWindowResized(int width, int height)
{
    if (GLRenderDevice* device = GetRenderDevice())
        device->SetViewSize(width, height);
    RebuildMenus();
}

// Ends the program: the quit message stops the frame loop, and the cleared flag keeps GameMain
// from opening another window.
void RequestAppExit()
{
    CLog::Printf(L"App exiting -- bye!");
    Platform::PostQuitMessage();
    appRunning = false;
}

// Ends only the frame loop. appRunning is untouched, so while it is true GameMain goes round again
// and makes a new window.
void PostQuit() { Platform::PostQuitMessage(); }

void SetCursorVisible(bool visible)
{
    // The platform is asked only when the state really changes, which relies on every change of
    // the cursor going through here.
    if (visible == cursorShown)
        return;
    Platform::ShowSystemCursor(visible);
    cursorShown = visible;
}

void ShowCursorIfHidden()
{
    if (!cursorShown)
        SetCursorVisible(true);
}

void HideCursorUnlessWanted()
{
    if (!cursorWanted && cursorShown)
        SetCursorVisible(false);
}

// Records the wish as well as showing the cursor, so that HideCursorUnlessWanted leaves it visible
// when the pointer comes back into the window.
void ShowMenuCursor()
{
    cursorWanted = true;
    ShowCursorIfHidden();
}

void HideMenuCursor()
{
    cursorWanted = false;
    if (cursorShown)
        SetCursorVisible(false);
}

int GetPointerX() { return g_pointerX; }
int GetPointerY() { return g_pointerY; }

bool ShellOpen(const wchar_t* address)
{
    // A null address becomes an empty text, so the launcher always receives a string.
    CString text(address ? address : L"");
    switch (Platform::LaunchUrl(text.ToUTF8()))
    {
    case Platform::LAUNCH_STARTED:
        return true;
    case Platform::LAUNCH_REFUSED:
        CLog::Printf(L"launchURL: refused \"%s\": only http:// and https:// addresses are opened", text);
        return false;
    default:
        CLog::Printf(L"launchURL: couldn't start xdg-open for %s", text);
        return false;
    }
}

// --- input ----------------------------------------------------------------

bool IsCharacterKey(int vk)
{
    // True for digits, letters and the punctuation keys. Without Ctrl these act through their Char
    // message, so the KeyDown case skips them and one press is not counted twice.
    return (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 222);
}

// Turns a virtual key into the engine's key number, or -1 for one the engine does not know.
// Callers pass -1 on and do not treat it as an error.
int TranslateVirtualKey(int vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return vk;
    // Covers F1 to F10, which are numbered in sequence on both sides: the fifth gives KEY_F1 + 4.
    // F11 and F12 have their own cases below.
    if (vk >= VK_F1 && vk <= VK_F1 + 9)
        return KEY_F1 + (vk - VK_F1);
    switch (vk)
    {
    case VK_BACK: return KEY_BACKSPACE;
    case VK_TAB: return KEY_TAB;
    case VK_RETURN: return KEY_ENTER;
    case VK_ESCAPE: return KEY_ESCAPE;
    case VK_SPACE: return KEY_SPACE;
    case VK_SHIFT: return KEY_LEFTSHIFT;
    case VK_CONTROL: return KEY_LEFTCTRL;
    case VK_MENU: return KEY_LEFTALT;
    case VK_PAUSE: return KEY_PAUSE;
    case VK_CAPITAL: return KEY_CAPSLOCK;
    case VK_PRIOR: return KEY_PGUP;
    case VK_NEXT: return KEY_PGDN;
    case VK_END: return KEY_END;
    case VK_HOME: return KEY_HOME;
    case VK_LEFT: return KEY_LEFTARROW;
    case VK_UP: return KEY_UPARROW;
    case VK_RIGHT: return KEY_RIGHTARROW;
    case VK_DOWN: return KEY_DOWNARROW;
    case VK_INSERT: return KEY_INS;
    case VK_DELETE: return KEY_DEL;
    case VK_F1 + 10: return KEY_F11;
    case VK_F12: return KEY_F12;
    case VK_NUMLOCK: return KEY_NUMLOCK;
    case VK_SCROLL: return KEY_SCROLLLOCK;
    // The punctuation keys are named after their characters on a US keyboard, whatever the layout
    // in use prints.
    case VK_OEM_1: return ';';
    case VK_OEM_PLUS: return '=';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_MINUS: return '-';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_2: return '/';
    case VK_OEM_3: return '`';
    case VK_OEM_4: return '[';
    case VK_OEM_5: return '\\';
    case VK_OEM_6: return ']';
    case VK_OEM_7: return '\'';
    default: return -1;
    }
}

// Takes either a virtual key or a typed character. Characters up to 127 are engine keys as they
// stand; those above become -1, which still skips the splash.
void HandleKeyDown(int code, bool isVirtualKey)
{
    int key = code;
    if (isVirtualKey)
        key = TranslateVirtualKey(code);
    else if (code > 127)
        key = -1;
    EngineKeyDown(key);
    RequestSplashSkip();
}

void HandleKeyUp(int virtualKey) { EngineKeyUp(TranslateVirtualKey(virtualKey)); }

void HandleMouseMove(int y, int x)
{
    // The stored position includes the shortfall: with 20 missing, a y of 100 becomes 120. Hit
    // tests and later clicks all use the shifted value. Note that y comes before x in the
    // parameters.
    if (GLRenderDevice* device = GetRenderDevice())
        if (device->GetHeightShortfall() > 0)
            y += device->GetHeightShortfall();
    g_pointerX = x;
    g_pointerY = y;
    IBlobRenderer* renderer = GetBlobRenderer();
    if (renderer)
        renderer->SetPointer(x, y);
    // The test takes the renderer, so it follows SetPointer and is skipped when there is none.
    // Notices do not react during the unlock animation.
    bool hover = renderer && !GetMainMenu()->IsUnlockAnimating() && HitTestAchievementNotice(renderer);
    SetAchievementNoticeHover(hover);
    // All three sets of controls hear of every move, whichever of them is showing.
    GetMainMenu()->OnMouseMove(x, y);
    GetMenuControlSet()->OnMouseMove(x, y);
    GetUpdateControlSet()->OnMouseMove(x, y);
}

// Offers a left press to the update prompt, the achievement notice, the open menu page and the
// main menu, in that order. It returns true when the interface took the press, and false when it
// belongs to the game.
bool HandleMouseButtonDown()
{
    bool firstPress = !mouseButtonHeld;
    mouseButtonHeld = true;
    const CGameState* gs = GetGameState();
    if (gs->updatePromptShown)
    {
        GetUpdateControlSet()->OnMouseButton(0, true, g_pointerX, g_pointerY);
        return true;
    }
    if (!GetMainMenu()->IsUnlockAnimating() && ClickAchievementNotice(GetBlobRenderer()))
        return true;
    if (gs->menuMode > 0)
    {
        // A repeated press without a release is swallowed: the controls do not see it, and neither
        // does the game.
        if (firstPress)
            GetMenuControlSet()->OnMouseButton(0, true, g_pointerX, g_pointerY);
        return true;
    }
    // In a level with no menu open, nothing of the interface is left to take the press, so the
    // caller turns it into KEY_MOUSE1.
    if (InLevel())
        return false;
    if (firstPress)
        GetMainMenu()->OnMouseButton(0, true, g_pointerX, g_pointerY);
    return true;
}

void HandleMouseButtonUp()
{
    // The release goes to all three sets, because the page showing may have changed since the
    // press. Without a press before it nothing is sent, so calling this repeatedly does no harm.
    if (mouseButtonHeld)
    {
        GetMainMenu()->OnMouseButton(0, false, g_pointerX, g_pointerY);
        GetMenuControlSet()->OnMouseButton(0, false, g_pointerX, g_pointerY);
        GetUpdateControlSet()->OnMouseButton(0, false, g_pointerX, g_pointerY);
    }
    mouseButtonHeld = false;
}

void HandleWindowMessage(const WindowMessage& msg)
{
    g_currentScancode = msg.scancode;
    switch (msg.type)
    {
    case WindowMsg::Quit:
        g_quitSeen = true;
        break;
    case WindowMsg::Size:
        if (msg.sizeKind == SizeKind::Minimised)
        {
            // This moves the frame loop to its waiting branch once the current pass has ended.
            g_window.isActive = false;
            g_minimised = true;
            OnFocusLost();
            break;
        }
        // Any size message other than a minimise means the window is visible again, so frames and
        // music resume even if the size is unchanged.
        g_window.isActive = true;
        g_SoundSystem.PauseMusic(false);
        // SDL repeats the size a window was made with: that alone rebuilds
        // nothing, but a change of size or a restore after a minimise does.
        if (msg.width != g_lastSizeW || msg.height != g_lastSizeH || g_minimised)
        {
            g_minimised = false;
            g_lastSizeW = msg.width;
            g_lastSizeH = msg.height;
            g_window.width = msg.width;
            g_window.height = msg.height;
            OnWindowResized(msg.width, msg.height);
        }
        break;
    case WindowMsg::Activate:
        if (!msg.active)
        {
            // The releases of keys still held would go to another window, so they are all let go
            // now.
            if (appRunning)
                CKeyBindings::ReleaseAllKeys();
            // A fullscreen window that loses the focus is minimised, which frees the desktop for
            // the other program.
            if (cv_fullscreen.GetInt() != 0 && g_window.window)
                g_window.window->Minimise();
        }
        break;
    case WindowMsg::Close:
        // Once an exit has been requested, further close messages are ignored.
        if (appRunning)
            RequestAppExit();
        break;
    case WindowMsg::NcMouseMove:
        // The pointer left the client area: what a captured move outside
        // the window does (interface buttons and keys are released).
        if (pointerInClient)
            ShowCursorIfHidden();
        pointerInClient = false;
        HandleMouseButtonUp();
        CKeyBindings::ReleaseAllKeys();
        break;
    case WindowMsg::MouseMove:
        // Coming back into the client area hides the system cursor, unless a menu wants it.
        if (!pointerInClient)
            HideCursorUnlessWanted();
        pointerInClient = true;
        HandleMouseMove(msg.y, msg.x);
        // Outside the client rectangle: left of 0 or right of the width,
        // above 0 or below the height.
        if (g_window.window && (msg.x < 0 || msg.y < 0 || msg.x > g_window.width || msg.y > g_window.height))
        {
            HandleMouseButtonUp();
            CKeyBindings::ReleaseAllKeys();
        }
        break;
    case WindowMsg::LButtonDown:
        if (g_window.window)
            g_window.window->Raise();
        // The move is handled first, so that the press is tested at the place where it happened.
        HandleMouseMove(msg.y, msg.x);
        RequestSplashSkip();
        // Only a press that the interface leaves alone becomes a game key.
        if (!HandleMouseButtonDown())
            CKeyBindings::KeyEvent(KEY_MOUSE1, true);
        break;
    case WindowMsg::LButtonUp:
        HandleMouseMove(msg.y, msg.x);
        HandleMouseButtonUp();
        // Sent even when the interface took the press, so a shot key held when a menu opened is
        // still released.
        CKeyBindings::KeyEvent(KEY_MOUSE1, false);
        break;
    case WindowMsg::RButtonDown:
    case WindowMsg::MButtonDown:
        if (g_window.window)
            g_window.window->Raise();
        HandleMouseMove(msg.y, msg.x);
        RequestSplashSkip();
        // The engine numbers the right button 3 and the middle one 2.
        CKeyBindings::KeyEvent(msg.type == WindowMsg::RButtonDown ? KEY_MOUSE3 : KEY_MOUSE2, true);
        break;
    case WindowMsg::RButtonUp:
    case WindowMsg::MButtonUp:
        HandleMouseMove(msg.y, msg.x);
        CKeyBindings::KeyEvent(msg.type == WindowMsg::RButtonUp ? KEY_MOUSE3 : KEY_MOUSE2, false);
        break;
    case WindowMsg::MouseWheel:
    {
        // One notch is 120 units: a delta of 240 gives two presses of the wheel-up key, -120 one
        // of wheel-down, and anything smaller than 120 none. No release is sent from here.
        int notches = msg.wheelDelta / 120;
        int key = msg.wheelDelta > 0 ? KEY_MWHEELUP : KEY_MWHEELDOWN;
        for (int i = 0; i < (notches < 0 ? -notches : notches); ++i)
            CKeyBindings::KeyEvent(key, true);
        break;
    }
    case WindowMsg::KeyDown:
        // A key without a virtual key (a letter of another layout, Menu,
        // Print Screen) binds nothing but still skips the splash.
        if (msg.virtualKey >= 0 && msg.virtualKey < 256 &&
            (CKeyBindings::IsCtrlDown() || !IsCharacterKey(msg.virtualKey)))
            HandleKeyDown(msg.virtualKey, true);
        break;
    case WindowMsg::Char:
        // With Ctrl down the key has already been handled by its KeyDown message, so its character
        // is left out.
        if (msg.character < 256 && !CKeyBindings::IsCtrlDown())
            HandleKeyDown(msg.character, false);
        break;
    case WindowMsg::KeyUp:
    case WindowMsg::SysKeyUp:
        if (msg.virtualKey < 256)
            HandleKeyUp(msg.virtualKey);
        break;
    case WindowMsg::SysKeyDown:
        // Letters and digits are translated here too, without waiting for a Char message as
        // KeyDown does.
        EngineKeyDown(TranslateVirtualKey(msg.virtualKey));
        RequestSplashSkip();
        break;
    case WindowMsg::HotKey:
        g_window.isActive = true;
        // Changing the variable is enough: the callback set in GameMain has the window made anew
        // in the other mode.
        cv_fullscreen.SetInt(cv_fullscreen.GetInt() == 0 ? 1 : 0);
        break;
    case WindowMsg::None:
        break;
    }
}

// --- entry ----------------------------------------------------------------

int GameMain(int argc, char** argv)
{
    // 1. Per-user folders. They are made before the command line is read:
    // a warning of the tokeniser is the run's first log line, which opens
    // "Vexal.log" in them.
    const CString documents = CString::FromOSPath(Platform::GetDocumentsFolder().c_str());
    // This first call passes no arguments, as only the folders are needed yet. The second call
    // below hands over the real command line.
    SetUpUserFolder(documents.c_str(), 0, nullptr);
    const std::string userFolder = MakeOSPath(GetAppEnvironment().GetUserFolder(), L"");
    Platform::CreateUserFolders(userFolder);
    SetUpUserFolder(documents.c_str(), argc, argv);

    // 2. Log hooks.
    g_messageHook = WriteLogLine;
    g_abortHook = BreakOnAbort;
    InstallRuntimeErrorHandler();
    const CCommandArgs& args = GetAppEnvironment().GetArgs();
    CLog::Printf(L"Commandline: %s %s", args.Arg(0), args.RestOfLine());

    // 3. Console, commands, configuration scripts, language.
    PreinitializeGame();

    // 4. One copy at a time.
    static Platform::InstanceLock instanceLock;
    // The lock is static, so it is held until the process ends. A second copy shows a message and
    // leaves before it makes a window, with exit code 0.
    if (!instanceLock.Acquire(userFolder))
    {
        CString text(Localization::GetString(L"Prompt_SemaphoreText"));
        CString title(Localization::GetString(L"Prompt_SemaphoreTitle"));
        Platform::ShowMessageBox(title.c_str(), text.c_str(), Platform::MB_KIND_WARNING);
        return 0;
    }

    // 5. Switches.
    bool forceWindowed = args.Find(L"window") > 0;
    bool forceFullscreen = args.Find(L"fullscreen") > 0;
    bool promptFullscreen = args.Find(L"promptfullscreen") > 0 || cv_promptFullscreenOnStartup.GetInt() != 0;
    bool soundOn = args.Find(L"nosound") < 0;
    bool splashOn = args.Find(L"nosplash") < 0;
    CLog::Printf(L"%susing sound", soundOn ? L"" : L"not ");
    CLog::Printf(L"%sshowing splash", splashOn ? L"" : L"not ");

    // 6. What the window class held: the cursor comes with the first window.
    Platform::PrepareEventHints();

    // 7. The window record.
    g_window.title = L"Vexal";
    g_window.colourBits = cv_displayDepth.GetInt();
    g_window.isFullscreen = cv_fullscreen.GetInt() != 0;

    // 8. Fullscreen decision.
    if (forceWindowed)
    {
        CLog::Printf(L"forcing windowed");
        g_window.isFullscreen = false;
    }
    else if (forceFullscreen)
    {
        CLog::Printf(L"forcing fullscreen");
        g_window.isFullscreen = true;
    }
    else if (promptFullscreen)
    {
        CString text(Localization::GetString(L"Prompt_FullscreenQ"));
        CString title(Localization::GetString(L"Prompt_FullscreenTitle"));
        g_window.isFullscreen = Platform::AskYesNo(title.c_str(), text.c_str(), false);
        // The saved request is cleared once answered, so the question is not repeated at the next
        // start.
        cv_promptFullscreenOnStartup.SetInt(0);
    }
    // Written before the callbacks are attached, so storing the decision does not itself ask for a
    // new window.
    cv_fullscreen.SetInt(g_window.isFullscreen ? 1 : 0);

    // 9. From here a change of these re-creates the window.
    cv_fullscreen.SetCallback(new COnFullscreenChanged);
    cv_displayDepth.SetCallback(new COnDisplayDepthChanged);

    // 10. Window loop.
    appRunning = true;
    bool cursorLoaded = false;
    int exitCode = 0;
    do
    {
        // Both variables are read again in every round, since a change to one of them is what
        // brings the loop back here.
        g_window.colourBits = cv_displayDepth.GetInt();
        g_window.isFullscreen = cv_fullscreen.GetInt() != 0;
        if (!CreateGameWindow(g_window))
        {
            Platform::ShowMessageBox(L"Error", L"Error creating window", Platform::MB_KIND_WARNING);
            appRunning = false;
            exitCode = 1;   // a window that cannot be made is a failure
            break;
        }
        // The cursor needs a window to exist, but it is loaded only once and not again for later
        // windows.
        if (!cursorLoaded)
        {
            std::string why;
            if (!Platform::LoadGameCursor("Vexal.cur", &why))
                CLog::Printf(L"Using the system cursor (Vexal.cur: %S)", why.c_str());
            cursorLoaded = true;
        }
        if (!InitializeGame(soundOn, splashOn))
        {
            // Clears appRunning, so the loop ends after the clean-up below, which runs for a
            // failed start as well.
            RequestAppExit();
        }
        else
        {
            // Each round has a new render device, so vsync has to be applied again.
            SetDeviceVSync(cv_vsync.GetInt() != 0);
            CLog::Printf(L"%susing vsync", cv_vsync.GetInt() != 0 ? L"" : L"not ");
            RunFrameLoop(g_window);
        }
        // The argument is true when the program is ending and false when only the window is being
        // replaced. The game is taken down while its window and device still exist.
        DeinitializeGame(!appRunning);
        DestroyGameWindow(g_window);
    } while (appRunning);
    return exitCode;
}
