// Menu modes with their binding sets, the menu switch and the builder of
// the eight pages.
#include "ui/MenuPages.h"

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/KeyBindings.h"
#include "core/Localisation.h"
#include "core/Timer.h"
#include "render/AssetStore.h"
#include "render/IBlobRenderer.h"
#include "render/RenderDevice.h"
#include "ui/AchievementsScreen.h"
#include "ui/OptionCallbacks.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace
{
// Indexed by mode number, so the order must match the mode values and the page slots. Slot 0 is
// null because mode 0 has no name, so a loop or lookup over this table has to start at 1.
const wchar_t* const kModeNames[9] = {nullptr, L"main", L"pause", L"sounds", L"visuals",
                                      L"controls", L"exit", L"credits", L"achievements"};

// Neither pointer may be null; ParseMenuMode checks its argument first.
bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::towlower(*a) != std::towlower(*b))
            return false;
    // The loop ends as soon as either string ends, so this is true only when both end together:
    // "main" against "mainx" leaves 0 against 'x' and fails.
    return *a == *b;
}
}

CControlSet* GetMenuControlSet()
{
    // Made on the first call and kept until the program ends; callers borrow the pointer and must
    // not delete it.
    static CControlSet set;
    return &set;
}

namespace
{
// The slots that hold what the last build made.
struct MenuSlots
{
    // Nine slots let the mode number be the index without an offset.
    CSmartPtr<CControlPage> pages[9];   // by mode; [0] stays empty
    CSmartPtr<CControlSlider> musicSlider, effectsSlider;
    CSmartPtr<CExecRegion> fullscreenButton, vsyncButton, renderDetailButton, drawHudButton,
        drawOrbitButton;
};

// A function-local static, so the getters below work before any build and then return null.
MenuSlots& Slots()
{
    static MenuSlots slots;
    return slots;
}
}

CControlPage* GetMenuPage(int mode)
{
    // Mode 0 and out-of-range modes give null instead of an index past the array; SetMenuMode
    // relies on this to recognise that no page is to be shown.
    return (mode >= 1 && mode <= 8) ? Slots().pages[mode].Get() : nullptr;
}

// These getters return borrowed pointers that a later BuildMenuPages replaces, so fetch them again
// at each use instead of storing them.
CControlPage* GetMainPage() { return Slots().pages[1].Get(); }
CControlPage* GetPausePage() { return Slots().pages[2].Get(); }
CControlPage* GetSoundsPage() { return Slots().pages[3].Get(); }
CControlPage* GetVisualsPage() { return Slots().pages[4].Get(); }
CControlPage* GetControlsPage() { return Slots().pages[5].Get(); }
CControlPage* GetExitPage() { return Slots().pages[6].Get(); }
CControlPage* GetCreditsPage() { return Slots().pages[7].Get(); }
CControlPage* GetAchievementsPage() { return Slots().pages[8].Get(); }
CControlSlider* GetMusicVolumeSlider() { return Slots().musicSlider.Get(); }
CControlSlider* GetEffectsVolumeSlider() { return Slots().effectsSlider.Get(); }
CExecRegion* GetFullscreenButton() { return Slots().fullscreenButton.Get(); }
CExecRegion* GetVSyncButton() { return Slots().vsyncButton.Get(); }
CExecRegion* GetRenderDetailButton() { return Slots().renderDetailButton.Get(); }
CExecRegion* GetDrawHudButton() { return Slots().drawHudButton.Get(); }
CExecRegion* GetDrawOrbitButton() { return Slots().drawOrbitButton.Get(); }

const wchar_t* MenuModeName(int mode)
{
    return (mode >= 1 && mode <= 8) ? kModeNames[mode] : nullptr;
}

int ParseMenuMode(const wchar_t* name)
{
    if (!name)
        return 0;
    // Starts at 1 because the name in slot 0 is null and EqualNoCase would read through it.
    for (int mode = 1; mode <= 8; ++mode)
        if (EqualNoCase(name, kModeNames[mode]))
            return mode;
    return 0;
}

const wchar_t* RenderDetailTextKey(int lod)
{
    switch (lod)
    {
    case 0: return L"Menu_RenderingDetailHigh";
    case 1: return L"Menu_RenderingDetailMedium";
    case 2: return L"Menu_RenderingDetailLow";
    default: return L"Menu_RenderingDetailUnknown";
    }
}

void ActivateMenuBindings(int mode)
{
    // Mode 0 has no name, so opening from or closing to it touches no binding set here.
    if (const wchar_t* name = MenuModeName(mode))
        CKeyBindings::ActivateSet(name);
}

void DeactivateMenuBindings(int mode)
{
    if (const wchar_t* name = MenuModeName(mode))
        CKeyBindings::DeactivateSet(name);
}

// Going from 0 to 2 activates the set, shows the cursor, binds "pause" and shows its page. Going
// from 2 to 3 only swaps page and bindings. Going from 3 to 0 hides the page, drops "sounds" and
// resets the set.
void SetMenuMode(int mode, bool hideCursor)
{
    CGameState* gs = GetGameState();
    int old = gs->menuMode;
    if (CControlPage* page = GetMenuPage(old))
        page->Hide();
    // The old set goes before the new one comes. With the same mode on both sides, the reverse
    // order would switch off the set that had just been switched on.
    DeactivateMenuBindings(old);
    // Only opening from no menu does this; a switch between two pages finds the set active and the
    // cursor already showing.
    if (old == 0)
    {
        GetMenuControlSet()->Activate();
        ShowMenuCursor();
    }
    gs->menuMode = mode;
    ActivateMenuBindings(mode);
    if (CControlPage* page = GetMenuPage(mode))
        page->Show();
    else
    {
        GetMenuControlSet()->Reset();
        if (hideCursor)
            HideMenuCursor();
    }
}

// --- layout ------------------------------------------------------------------

int MenuLayout::RowY(int row) const
{
    // Each row's fraction is its three-decimal value (0.595, 0.545, ...):
    // the shared layout tables give the rows at those exact fractions.
    double fraction = std::round((0.595 - 0.05 * row) * 1000.0) / 1000.0;
    // Y grows upwards, so higher row numbers lie lower on the view. The row is subtracted before
    // the cut to a whole pixel: at height 768, row 2 is 0.495 * 768 - 2 = 378.16, giving 378.
    // Without the rounding above, a fraction a hair too small could lose a pixel in that cut.
    return static_cast<int>(fraction * height - row);
}

MenuLayout ComputeMenuLayout(int width, int height)
{
    MenuLayout layout;
    // A view size of 0 becomes 1, so pages can be built before a real size is known and no page or
    // row gets a zero size.
    layout.width = std::max(width, 1);
    layout.height = std::max(height, 1);
    layout.rowHeight = std::max(static_cast<int>(0.05 * layout.height), 1);
    // 190 is half of kRowWidth, which centres the rows: at width 1024 the column runs from 322 to
    // 702 around 512. Change both together.
    layout.columnX = static_cast<int>(0.5 * layout.width - 190.0);
    layout.centreX = static_cast<int>(0.5 * layout.width);
    layout.titleY = static_cast<int>(0.73 * layout.height);
    return layout;
}

// --- builder -----------------------------------------------------------------

namespace
{
const int kRowWidth = 380;
const int kSliderWidth = 285;
const int kSliderHeight = 8;
const int kSliderTicks = 11;

// Commands after which the page clicked on is gone: the menu mode changes,
// the level or the program ends, or the window, and with it every page, is
// made again.
bool LeavesThePage(const wchar_t* command)
{
    // Matched without regard to case, as a prefix that must end at a word boundary. A new command
    // that takes the page down has to be added here, or its row will not be flagged as leaving the
    // page.
    static const wchar_t* const kLeaving[] = {L"setMenuMode",  L"togglePause", L"gotoPauseMenu",
                                              L"gotoMainMenu", L"restartLevel", L"exitApp",
                                              L"toggle fullscreen"};
    for (const wchar_t* leaving : kLeaving)
    {
        const wchar_t* c = command;
        const wchar_t* l = leaving;
        // Cannot run past the end of the command: its terminator never equals a character of the
        // entry, which the first test has shown to be non-zero. An empty command therefore matches
        // nothing.
        while (*l && std::towlower(*c) == std::towlower(*l))
            ++c, ++l;
        // The whole entry must be used up and be followed by the end or a space. "setMenuMode
        // sounds" matches "setMenuMode", while "toggle vsync" fails against "toggle fullscreen" at
        // the 'v'.
        if (!*l && (!*c || std::iswspace(*c)))
            return true;
    }
    return false;
}

CTTFont* Font(int slot) { return CAssetStore::Get()->GetFont(slot); }

// Adds controls to the page made by the latest NewPage call, so NewPage must come before any other
// method that adds a control. The pointers it returns are borrowed from that page.
class CPageBuilder
{
public:
    CPageBuilder(const MenuLayout& l, const CSmartPtr<CCommandController>& c) : layout(l), controller(c) {}

    CSmartPtr<CControlPage> NewPage()
    {
        CSmartPtr<CControlPage> page(new CControlPage);
        // Each page starts hidden; BuildMenuPages shows at most one when all are made.
        page->Hide();
        page->SetPosition(0, 0);
        page->SetSize(layout.width, layout.height);
        page->SetDim(true, 0.7f);
        page->SetFadeSpeed(4.0f);
        GetMenuControlSet()->AddPage(page.Get());
        current = page.Get();
        return page;
    }

    // The x position goes with the alignment: callers pass the centre line with 0 and the right
    // edge of the view with 2. With localise false, the key is the finished text.
    CControlText* Text(const wchar_t* key, int x, int y, int fontSlot, int align, bool enabled,
                       bool localise = true)
    {
        CControlText* text = new CControlText;
        text->SetPosition(x, y);
        text->SetFont(Font(fontSlot));
        text->SetAlignment(align);
        text->SetLabel(key, localise);
        if (!enabled)
            text->Disable();
        current->AddControl(text);
        return text;
    }

    void Title(const wchar_t* key, int y) { Text(key, layout.centreX, y, 7, 0, false); }
    void Title(const wchar_t* key) { Title(key, layout.titleY); }

    CExecRegion* Row(int row, const wchar_t* command, const wchar_t* labelKey,
                     const wchar_t* tooltipKey)
    {
        CExecRegion* button = new CExecRegion(controller);
        button->SetPosition(layout.columnX, layout.RowY(row));
        button->SetSize(kRowWidth, layout.rowHeight);
        button->SetFont(Font(6));
        button->SetAlignment(0);
        button->SetCommand(command);
        // Derived from the command, so the flag cannot disagree with what the row does.
        button->SetLeavesPage(LeavesThePage(command));
        button->SetLabel(labelKey, true);
        if (tooltipKey)
            button->SetTooltip(tooltipKey);
        current->AddControl(button);
        return button;
    }

    // Goes through Row so that plain lines share the font, spacing and centring of the buttons;
    // the empty command and Disable leave nothing to run.
    void TextRow(int row, const wchar_t* labelKey) { Row(row, L"", labelKey, nullptr)->Disable(); }

    CControlSlider* Slider(int y, float gain, const wchar_t* tooltipKey)
    {
        CControlSlider* slider = new CControlSlider;
        // Centres the slider in the row column: (380 - 285) / 2 is 47.5, cut to 47.
        slider->SetPosition(layout.columnX + 47, y);
        slider->SetSize(kSliderWidth, kSliderHeight);
        slider->SetTickCount(kSliderTicks);
        slider->EnableSnap();
        slider->SetRange(0.0f, 1.0f);
        // No callback yet: building the page changes no variable.
        slider->SetRealValue(gain);
        slider->SetTooltip(tooltipKey);
        current->AddControl(slider);
        return slider;
    }

    // A whole-view region that closes the menu on a click anywhere.
    void CloseRegion()
    {
        CExecRegion* region = new CExecRegion(controller);
        region->SetPosition(0, 0);
        region->SetSize(layout.width, layout.height);
        // This region does not go through Row, so its leaves-page flag is set by hand; keep it in
        // step if the command changes.
        region->SetCommand(L"togglePause");
        region->SetLeavesPage(true);
        region->Disable();
        current->AddControl(region);
    }

    // A reference, so the layout must outlive the builder, as the local one in BuildMenuPages
    // does.
    const MenuLayout& layout;
    CSmartPtr<CCommandController> controller;
    CControlPage* current = nullptr;
};
}

void BuildMenuPages(const CSmartPtr<CCommandController>& controller, CBlobiverse* world)
{
    // The mode stays as it is throughout the rebuild; it only picks the page to show again at the
    // end.
    const int mode = GetGameState()->menuMode;
    CControlSet* set = GetMenuControlSet();
    // Empties the set first, so that it does not collect a second group of pages on a rebuild. The
    // slots are overwritten one by one below.
    set->ClearPages();

    // The renderer's size is preferred and the device's is the fallback. With neither, 0 by 0 goes
    // to ComputeMenuLayout, which raises it to 1 by 1.
    int W = 0, H = 0;
    if (IBlobRenderer* renderer = GetBlobRenderer())
        renderer->GetViewSize(W, H);
    else if (GLRenderDevice* device = GetRenderDevice())
    {
        W = device->GetViewWidth();
        H = device->GetViewHeight();
    }
    const MenuLayout layout = ComputeMenuLayout(W, H);
    CPageBuilder build(layout, controller);
    MenuSlots& slots = Slots();

    // 1: main page (outside a level).
    slots.pages[1] = build.NewPage();
    build.Title(L"Menu_GameMenuTitle");
    build.Row(0, L"setMenuMode sounds", L"Menu_SoundOptions", L"Roll_SoundOptions");
    build.Row(1, L"setMenuMode visuals", L"Menu_VisualOptions", L"Roll_VisualOptions");
    build.Row(2, L"setMenuMode controls", L"Menu_Controls", L"Roll_Controls");
    // Skipped row numbers are the gaps between groups of buttons; here rows 3 and 4 stay empty.
    build.Row(5, L"setMenuMode achievements", L"Menu_Achievements", L"Roll_Achievements");
    build.Row(6, L"setMenuMode credits", L"Menu_VexalCredits", L"Roll_VexalCredits");
    build.Row(8, L"exitApp", L"Menu_ExitVexal", L"Roll_ExitVexal");
    build.Row(9, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame");

    // 2: pause page (in a level).
    slots.pages[2] = build.NewPage();
    build.Title(L"Menu_GameMenuTitle");
    build.Row(0, L"setMenuMode sounds", L"Menu_SoundOptions", L"Roll_SoundOptions");
    build.Row(1, L"setMenuMode visuals", L"Menu_VisualOptions", L"Roll_VisualOptions");
    build.Row(2, L"setMenuMode controls", L"Menu_Controls", L"Roll_Controls");
    build.Row(4, L"restartLevel", L"Menu_RestartLevel", L"Roll_RestartLevel");
    // The spelling differs in case from the entry in LeavesThePage, and the argument follows a
    // space; the match there accepts both.
    build.Row(6, L"goToMainMenu 0", L"Menu_QuitToMainMenu", L"Roll_QuitToMain");
    build.Row(7, L"setMenuMode exit", L"Menu_ExitVexal", L"Roll_ExitVexal");
    build.Row(9, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame");

    // 3: sound options.
    slots.pages[3] = build.NewPage();
    build.Title(L"Menu_SoundOptionsTitle");
    // The labels and sliders step down by 0.05 of the height, like the rows but without the extra
    // pixel: at height 768 they lie at 487, 449, 410 and 372, well above row 6 at 220.
    build.Text(L"Menu_EffectsVolume", layout.centreX, static_cast<int>(0.635 * layout.height), 6, 0,
               false);
    CControlSlider* effects = build.Slider(static_cast<int>(0.585 * layout.height),
                                           cv_ss_EffectsGain.GetFloat(), L"Roll_EffectsVolume");
    // Attached only after Slider has set the starting value. The callback is given this call's
    // world, which may be null; then there is no preview sound.
    effects->SetCallback(new CEffectsVolumeSliderCallback(world));
    slots.effectsSlider = effects;
    build.Text(L"Menu_MusicVolume", layout.centreX, static_cast<int>(0.535 * layout.height), 6, 0,
               true);
    CControlSlider* music = build.Slider(static_cast<int>(0.485 * layout.height),
                                         cv_ss_MusicGain.GetFloat(), L"Roll_MusicVolume");
    music->SetCallback(new CMusicVolueSliderCallback);
    slots.musicSlider = music;
    build.Row(6, L"gotoPauseMenu", L"Menu_PreviousMenu", L"Roll_PreviousMenu");
    build.Row(7, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame");

    // 4: visual options.
    slots.pages[4] = build.NewPage();
    build.Title(L"Menu_VisualOptionsTitle");
    slots.fullscreenButton = build.Row(0, L"toggle fullscreen", L"Menu_ToggleFullscreen",
                                       L"Roll_ToggleFullscreen");
    // The label is taken from the variable's present value, so a rebuilt page is right at once;
    // the slot lets CVSyncChanged relabel the button later.
    slots.vsyncButton = build.Row(1, L"toggle vsync", VSyncTextKey(cv_vsync.GetInt()),
                                  L"Roll_ToggleVSync");
    slots.renderDetailButton = build.Row(3, L"cycleLOD", RenderDetailTextKey(cv_renderLOD.GetInt()),
                                         L"Roll_CycleLOD");
    slots.drawHudButton = build.Row(4, L"toggle drawHUD", DrawHudTextKey(cv_drawHUD.GetInt()),
                                    L"Roll_DrawHUD");
    slots.drawOrbitButton = build.Row(5, L"toggle drawOrbit", DrawOrbitTextKey(cv_drawOrbit.GetInt()),
                                      L"Roll_DrawOrbit");
    build.Row(7, L"gotoPauseMenu", L"Menu_PreviousMenu", L"Roll_PreviousMenu");
    build.Row(8, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame");

    // 5: the list of controls.
    slots.pages[5] = build.NewPage();
    // Higher than on the other pages because the rows start at -2. At height 768 that row spans
    // 535 to 573 and would cover the usual title position at 560; this one is at 637.
    build.Title(L"Menu_ControlsTitle", static_cast<int>(0.83 * layout.height));
    build.TextRow(-2, L"Menu_Controls_Zoom");
    build.TextRow(-1, L"Menu_Controls_Slow");
    build.TextRow(0, L"Menu_Controls_Speed");
    build.TextRow(1, L"Menu_Controls_Time");
    build.TextRow(2, L"Menu_Controls_Time2");
    build.TextRow(4, L"Menu_Controls_MenuCmds");
    build.TextRow(5, L"Menu_Controls_AltKey");
    build.TextRow(7, L"Menu_Controls_Screenshot");
    build.Row(9, L"gotoPauseMenu", L"Menu_PreviousMenu", L"Roll_PreviousMenu");
    build.Row(10, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame");

    // 6: the exit question.
    slots.pages[6] = build.NewPage();
    build.Title(L"Menu_LeaveTheBlobiverseQTitle");
    build.Row(2, L"exitApp", L"Menu_ExitVexal", L"Roll_ExitVexal");
    build.Row(4, L"gotoPauseMenu", L"Menu_Cancel", L"Roll_Cancel");

    // 7: credits, darker over the whole view; a click anywhere closes them.
    slots.pages[7] = build.NewPage();
    // Replaces the dimming that NewPage has just set, so it must follow that call.
    slots.pages[7]->SetDim(false, 0.8f);
    build.Text(L"TrialCredits", layout.centreX, static_cast<int>(0.95 * layout.height), 2, 0, true);
    build.CloseRegion();
    CString version;
    version.Format(L"VEXAL v%i.%i.%i build %i", 1, 5, 6, GetBuildNumber());
    // Already formatted text, not a localisation key, hence the final false.
    build.Text(version.c_str(), layout.width, 6, 1, 2, true, false);

    // 8: achievements.
    slots.pages[8] = build.NewPage();
    slots.pages[8]->SetDim(false, 0.8f);
    build.current->AddControl(new CAchievementsScreen);
    build.CloseRegion();

    // The page is shown directly, not through SetMenuMode, because the mode has not changed and
    // its bindings and cursor need no second switch.
    if (mode != 0)
        if (CControlPage* page = GetMenuPage(mode))
            page->Show();
}

void BuildMenuPages(CBlobiverse* world) { BuildMenuPages(GetCommandController(), world); }
