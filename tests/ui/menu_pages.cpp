// The menu pages headless, with fake view sizes, the installed language
// file and fonts: the layout numbers, each page's rows, the menu modes with
// their binding sets, rebuilds, the option callbacks and the sliders.
#include "app/GameState.h"
#include "app/GameWindow.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/KeyBindings.h"
#include "core/Localisation.h"
#include "core/Timer.h"
#include "render/AssetStore.h"
#include "render/TTFont.h"
#include "sound/VolumeCallbacks.h"
#include "tests/support/RecordingRenderer.h"
#include "ui/MenuPages.h"
#include "ui/OptionCallbacks.h"
#include "world/Blobiverse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

std::wstring Loc(const wchar_t* key) { return Localization::GetString(key); }

// Starts with one empty line, so an empty text counts as one line and the result has at least one
// entry. "a\nb" gives two lines, and a text ending in a newline gives an empty last line.
std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text)
        if (c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

class MenuPagesTest : public ::testing::Test {
protected:
    // The controller has to exist before the language setup, which takes its pointer. Language
    // texts, fonts and option callbacks are loaded once here and shared by the tests of this
    // fixture; the pages themselves are built again in SetUp.
    static void SetUpTestSuite()
    {
        GetCommandController() = new CCommandController;
        Localization::Init(GetCommandController().Get());
        Localization::Load();
        CAssetStore::Get()->LoadFonts();
        RegisterOptionCallbacks();
    }
    // Runs roughly backwards: the pages go first because their controls refer to fonts held by the
    // asset store, and the controller goes last.
    static void TearDownTestSuite()
    {
        GetMenuControlSet()->ClearPages();
        CAssetStore::Destroy();
        Localization::Clear();
        GetCommandController() = nullptr;
    }
    // The controller is shared by the whole suite, so text queued by an earlier test is dropped
    // here. The pages are built last, on top of fresh bindings and without a game state.
    void SetUp() override
    {
        DeleteGameState();
        CKeyBindings::ResetForTests();
        CKeyBindings::Init();
        GetCommandController()->ClearBuffer();
        Build(800, 600);
    }
    // The global renderer pointer is cleared before the object is freed, so nothing can reach a
    // destroyed renderer through it.
    void TearDown() override
    {
        SetBlobRenderer(nullptr);
        renderer.reset();
        CKeyBindings::ResetForTests();
        DeleteGameState();
    }
    // Replaces the view with one of w x h and builds the pages for it. No size is passed to
    // BuildMenuPages; it comes from the renderer registered just before, so that order matters.
    // Tests call this a second time to imitate a change of resolution or to pick up changed
    // variables.
    void Build(int w, int h)
    {
        SetBlobRenderer(nullptr);
        renderer.reset(new FakeRenderer(w, h));
        SetBlobRenderer(renderer.get());
        BuildMenuPages(&TheBlobiverse);
    }
    // The page's row button whose command is this, or null.
    static CExecRegion* Button(CControlPage* page, const wchar_t* command)
    {
        // A null page ends the loop at once and gives null. Where several regions share a command,
        // the first one added is returned.
        for (int i = 0; page && i < page->GetControlCount(); ++i)
            {
            CExecRegion* r = dynamic_cast<CExecRegion*>(page->GetControl(i));
            if (r && r->GetCommand() == command)
                return r;
        }
        return nullptr;
    }
    static CControlText* TextWithLabel(CControlPage* page, const std::wstring& label)
    {
        for (int i = 0; page && i < page->GetControlCount(); ++i)
            {
            CControlText* t = dynamic_cast<CControlText*>(page->GetControl(i));
            if (t && label == t->GetLabel().c_str())
                return t;
        }
        return nullptr;
    }
    // The set activated last is the top one. At least one set must be active, since a count of 0
    // would ask for index -1.
    const wchar_t* TopSet() { return CKeyBindings::SetName(CKeyBindings::ActiveSet(CKeyBindings::ActiveSetCount() - 1)); }
    // Searches the whole stack and not just its top, so a false result proves that a set was taken
    // off and not merely covered by another.
    bool SetActive(const wchar_t* name)
    {
        for (int i = 0; i < CKeyBindings::ActiveSetCount(); ++i)
            if (WideEqualsNoCase(CKeyBindings::SetName(CKeyBindings::ActiveSet(i)), name))
                return true;
        return false;
    }

    // Owned by the fixture; the global set through SetBlobRenderer is a plain pointer to it.
    std::unique_ptr<FakeRenderer> renderer;
};

TEST(MenuLayoutNumbers, RowsTitlesAndColumnsAtThreeViewSizes)
{
    // Row numbers grow downwards while y falls, because y is measured from the bottom edge. The
    // row height is a twentieth of the view height cut to whole pixels (768 / 20 = 38.4 gives 38),
    // and the column starts 190 pixels left of the centre (512 - 190 = 322). Rows are not evenly
    // spaced because of rounding: at 800 x 600, row 5 to row 6 is 201 - 171 = 30, and row 4 to row
    // 5 is 32.
    struct Case {
        int w, h;
        int rowHeight, columnX, centreX, titleY;
        std::vector<std::pair<int, int>> rows;
    } cases[] = {
        {800, 600, 30, 210, 400, 438,
         {{-2, 418}, {-1, 388}, {0, 357}, {1, 326}, {2, 295}, {4, 233}, {5, 201}, {6, 171}, {7, 140}, {9, 78}, {10, 47}}},
        {1024, 768, 38, 322, 512, 560,
         {{-2, 535}, {-1, 496}, {0, 456}, {1, 417}, {2, 378}, {4, 299}, {5, 259}, {6, 220}, {7, 181}, {9, 102}, {10, 62}}},
        {1280, 1024, 51, 450, 640, 747,
         {{-2, 713}, {-1, 661}, {0, 609}, {1, 557}, {2, 504}, {4, 400}, {5, 348}, {6, 296}, {7, 243}, {9, 139}, {10, 87}}},
    };
    for (const Case& c : cases)
    {
        MenuLayout l = ComputeMenuLayout(c.w, c.h);
        EXPECT_EQ(l.rowHeight, c.rowHeight) << c.w << "x" << c.h;
        EXPECT_EQ(l.columnX, c.columnX) << c.w << "x" << c.h;
        EXPECT_EQ(l.centreX, c.centreX) << c.w << "x" << c.h;
        EXPECT_EQ(l.titleY, c.titleY) << c.w << "x" << c.h;
        for (auto [row, y] : c.rows)
            EXPECT_EQ(l.RowY(row), y) << c.w << "x" << c.h << " row " << row;
    }
    // Without a view: a 1 x 1 layout, never a zero row height.
    MenuLayout tiny = ComputeMenuLayout(0, 0);
    EXPECT_EQ(tiny.width, 1);
    // A twentieth of a height of 1 would be cut to 0, so the layout has to hold a minimum of 1.
    EXPECT_EQ(tiny.rowHeight, 1);
}

TEST_F(MenuPagesTest, ThePagesHoldTheirRowsAtTheLayoutPositions)
{
    // The row is the index given to RowY, and label and tooltip are language keys that are looked
    // up when compared. Buttons are found by command, so a command may appear only once per page
    // in this table.
    struct Row {
        int mode, row;
        const wchar_t *command, *label, *tooltip;
        bool leaves;   // the page is gone after a click: no second click reaches it
    } rows[] = {
        {1, 0, L"setMenuMode sounds", L"Menu_SoundOptions", L"Roll_SoundOptions", true},
        {1, 1, L"setMenuMode visuals", L"Menu_VisualOptions", L"Roll_VisualOptions", true},
        {1, 2, L"setMenuMode controls", L"Menu_Controls", L"Roll_Controls", true},
        {1, 5, L"setMenuMode achievements", L"Menu_Achievements", L"Roll_Achievements", true},
        {1, 6, L"setMenuMode credits", L"Menu_VexalCredits", L"Roll_VexalCredits", true},
        {1, 8, L"exitApp", L"Menu_ExitVexal", L"Roll_ExitVexal", true},
        {1, 9, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame", true},
        {2, 4, L"restartLevel", L"Menu_RestartLevel", L"Roll_RestartLevel", true},
        {2, 6, L"goToMainMenu 0", L"Menu_QuitToMainMenu", L"Roll_QuitToMain", true},
        {2, 7, L"setMenuMode exit", L"Menu_ExitVexal", L"Roll_ExitVexal", true},
        {2, 9, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame", true},
        {3, 6, L"gotoPauseMenu", L"Menu_PreviousMenu", L"Roll_PreviousMenu", true},
        {3, 7, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame", true},
        {4, 0, L"toggle fullscreen", L"Menu_ToggleFullscreen", L"Roll_ToggleFullscreen", true},
        {4, 1, L"toggle vsync", L"Menu_VSyncOff", L"Roll_ToggleVSync", false},
        {4, 3, L"cycleLOD", L"Menu_RenderingDetailHigh", L"Roll_CycleLOD", false},
        {4, 4, L"toggle drawHUD", L"Menu_DrawHudOn", L"Roll_DrawHUD", false},
        {4, 5, L"toggle drawOrbit", L"Menu_DrawOrbitsOff", L"Roll_DrawOrbit", false},
        {4, 7, L"gotoPauseMenu", L"Menu_PreviousMenu", L"Roll_PreviousMenu", true},
        {4, 8, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame", true},
        {5, 9, L"gotoPauseMenu", L"Menu_PreviousMenu", L"Roll_PreviousMenu", true},
        {5, 10, L"togglePause", L"Menu_ReturnToGame", L"Roll_ReturnToGame", true},
        {6, 2, L"exitApp", L"Menu_ExitVexal", L"Roll_ExitVexal", true},
        {6, 4, L"gotoPauseMenu", L"Menu_Cancel", L"Roll_Cancel", true},
    };
    // The expected labels of the visuals page depend on these values: vsync 0 reads as off, detail
    // 0 as high, the HUD as on and the orbits as off. SetUp has already built the pages, so they
    // are built again after the change.
    cv_vsync.SetInt(0);
    cv_renderLOD.SetInt(0);
    cv_drawHUD.SetInt(1);
    cv_drawOrbit.SetInt(0);
    Build(800, 600);
    // The expected positions come from the same layout function, whose numbers have a test of
    // their own. Row 0, for example, must have its bottom at 357.
    const MenuLayout l = ComputeMenuLayout(800, 600);
    for (const Row& r : rows)
    {
        CExecRegion* b = Button(GetMenuPage(r.mode), r.command);
        ASSERT_NE(b, nullptr) << r.mode << " " << r.row;
        EXPECT_EQ(b->GetLeft(), 210);
        EXPECT_EQ(b->GetBottom(), l.RowY(r.row)) << r.mode << " " << r.row;
        EXPECT_EQ(b->GetWidth(), 380);
        EXPECT_EQ(b->GetHeight(), 30);
        EXPECT_EQ(std::wstring(b->GetLabel().c_str()), Loc(r.label));
        EXPECT_EQ(std::wstring(b->GetTooltip().c_str()), Loc(r.tooltip));
        EXPECT_EQ(b->GetAlignment(), 0);
        // Compares pointers: the row has to use the store's own font object, not an equal copy.
        EXPECT_EQ(b->GetFont(), CAssetStore::Get()->GetFont(6));
        EXPECT_EQ(b->LeavesPage(), r.leaves) << r.command;
    }
    // The controls page's eight text rows take no clicks and no hover.
    int textRows = 0;
    // Text rows are recognised by their empty command, which sets them apart from the two buttons
    // on this page.
    for (int i = 0; i < GetControlsPage()->GetControlCount(); ++i)
        if (CExecRegion* r = dynamic_cast<CExecRegion*>(GetControlsPage()->GetControl(i)))
            if (r->GetCommand().IsEmpty())
            {
                ++textRows;
                EXPECT_FALSE(r->IsEnabled());
                EXPECT_TRUE(r->GetTooltip().IsEmpty());
            }
    // Without this count the checks in the loop would also pass on a page that had no text rows at
    // all.
    EXPECT_EQ(textRows, 8);
    // The title of the controls page stands higher than the others.
    EXPECT_EQ(TextWithLabel(GetControlsPage(), Loc(L"Menu_ControlsTitle"))->GetBottom(), 498);
    EXPECT_EQ(TextWithLabel(GetPausePage(), Loc(L"Menu_GameMenuTitle"))->GetBottom(), 438);

    // Every page: W x H, hidden, fade speed 4; credits and achievements dim
    // the whole view darker.
    for (int mode = 1; mode <= 8; ++mode)
    {
        CControlPage* page = GetMenuPage(mode);
        ASSERT_NE(page, nullptr);
        // Modes start at 1 because 0 means no menu, while the control set numbers its pages from
        // 0.
        EXPECT_EQ(GetMenuControlSet()->GetPage(mode - 1), page);
        EXPECT_EQ(page->GetWidth(), 800);
        EXPECT_EQ(page->GetHeight(), 600);
        EXPECT_FALSE(page->IsShown());
        EXPECT_FLOAT_EQ(page->GetFadeSpeed(), 4.0f);
        // Modes 7 and 8 are credits and achievements. The other six dim only a band, and less
        // strongly.
        bool whole = mode == 7 || mode == 8;
        EXPECT_EQ(page->GetDimBand(), !whole) << mode;
        EXPECT_FLOAT_EQ(page->GetDimAlpha(), whole ? 0.8f : 0.7f) << mode;
    }
    EXPECT_EQ(GetMenuControlSet()->GetPageCount(), 8);
    // A click anywhere closes the credits.
    CExecRegion* close = Button(GetCreditsPage(), L"togglePause");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetWidth(), 800);
    // Disabled controls gain no hover time, and the highlight box needs some, so this region as
    // wide as the view does not light up under the pointer.
    EXPECT_FALSE(close->IsEnabled());
    EXPECT_TRUE(close->LeavesPage());
    ASSERT_NE(Button(GetAchievementsPage(), L"togglePause"), nullptr);
    EXPECT_TRUE(Button(GetAchievementsPage(), L"togglePause")->LeavesPage());
}

TEST_F(MenuPagesTest, EveryTextIsDefinedAndFitsItsPlaceAtTheSmallestView)
{
    CTTFont* rowFont = CAssetStore::Get()->GetFont(6);
    // The widths measured below mean nothing without a loaded font, so the test stops here if it
    // is missing.
    ASSERT_TRUE(rowFont->IsLoaded());
    for (int mode = 1; mode <= 8; ++mode)
    {
        CControlPage* page = GetMenuPage(mode);
        for (int i = 0; i < page->GetControlCount(); ++i)
        {
            CControlBase* c = page->GetControl(i);
            std::wstring label = c->GetLabel().c_str(), tooltip = c->GetTooltip().c_str();
            // "<?" is taken as the mark of a key that has no text in the language file.
            EXPECT_EQ(label.find(L"<?"), std::wstring::npos) << label;
            EXPECT_EQ(tooltip.find(L"<?"), std::wstring::npos) << tooltip;
            // A control without a font has no label to measure. The continue skips its tooltip
            // checks below as well.
            if (!c->GetFont())
                continue;
            // Each line is measured alone, since a label may hold several and only the widest has
            // to fit.
            for (const std::wstring& line : Lines(label))
            {
                int w = c->GetFont()->GetTextWidth(line.c_str());
                if (dynamic_cast<CExecRegion*>(c))
                    EXPECT_LE(w, 360) << mode << ": " << line;   // inside the 380-pixel band
                else
                    EXPECT_LE(w, 780) << mode << ": " << line;
            }
            // A tooltip is one line inside the view.
            EXPECT_EQ(tooltip.find(L'\n'), std::wstring::npos);
            // With 6 pixels added and a limit of 790, the tooltip text itself may be up to 784
            // pixels wide in the 800-pixel view.
            EXPECT_LE(CAssetStore::Get()->GetFont(1)->GetTextWidth(tooltip.c_str()) + 6, 790) << tooltip;
        }
    }
    // Two-line rows of the controls page reach only into the empty rows
    // below them.
    for (const wchar_t* key : {L"Menu_Controls_Zoom", L"Menu_Controls_Slow", L"Menu_Controls_Speed",
                               L"Menu_Controls_Time", L"Menu_Controls_MenuCmds"})
        EXPECT_EQ(Lines(Loc(key)).size(), 1u) << key;
    for (const wchar_t* key : {L"Menu_Controls_Time2", L"Menu_Controls_AltKey", L"Menu_Controls_Screenshot"})
        EXPECT_LE(Lines(Loc(key)).size(), 2u) << key;
    // The credits end above the version line.
    const size_t lines = Lines(Loc(L"TrialCredits")).size();
    float size = CAssetStore::Get()->GetFont(2)->GetSize();
    // Credit lines are taken to stand two font sizes apart, starting from y 570, and the last must
    // end above 20. With 20 lines of size 12 that is 570 - 38.5 * 12 - 12 = 96. Lines returns at
    // least one entry, so lines - 1 cannot wrap around.
    EXPECT_GT(570.0f - (2.0f * (lines - 1) + 0.5f) * size - size, 20.0f);
}

TEST_F(MenuPagesTest, MenuModesSwapPagesAndBindingSetsAndOnlyTheFirstActivatesTheSet)
{
    CControlSet* set = GetMenuControlSet();
    // The set may still be active from an earlier test, so it is reset to make the next call the
    // one that activates it.
    set->Reset();
    SetMenuMode(2, true);
    EXPECT_TRUE(set->IsActive());
    EXPECT_TRUE(cursorWanted);
    EXPECT_STREQ(TopSet(), L"pause");
    EXPECT_TRUE(GetPausePage()->IsShown());

    cursorWanted = false;   // moving between pages leaves the cursor alone
    // The flag was cleared by hand just before, so a mode change that set it again would show up
    // here, even though the second argument is true.
    SetMenuMode(3, true);
    EXPECT_TRUE(set->IsActive());
    EXPECT_FALSE(cursorWanted);
    EXPECT_FALSE(GetPausePage()->IsShown());
    EXPECT_TRUE(GetSoundsPage()->IsShown());
    EXPECT_STREQ(TopSet(), L"sounds");
    EXPECT_FALSE(SetActive(L"pause"));

    SetMenuMode(0, false);
    EXPECT_FALSE(set->IsActive());
    EXPECT_FALSE(GetSoundsPage()->IsShown());
    EXPECT_FALSE(SetActive(L"sounds"));
    // The base set lies beneath the menu sets and is on top again once the menu's own set is gone.
    EXPECT_STREQ(TopSet(), L"base");

    SetMenuMode(2, false);
    SetMenuMode(0, true);
    EXPECT_FALSE(cursorWanted);

    // Escape in the menu-mode sets of the installed bindings.
    GetCommandController()->AddText(L"exec bindings.cfg install\n");
    GetCommandController()->Execute();
    struct Case {
        int mode;
        const wchar_t* escape;
    } cases[] = {{1, L"togglePause"},   {2, L"togglePause"},   {3, L"gotoPauseMenu"},
                 {4, L"gotoPauseMenu"}, {5, L"gotoPauseMenu"}, {6, L"gotoPauseMenu"},
                 {7, L"gotoPauseMenu"}, {8, L"gotoPauseMenu"}};
    int escape = CKeyBindings::KeyFromName(L"ESCAPE");
    for (const Case& c : cases)
    {
        // Goes from one open page straight to the next, so each lookup also shows that the set of
        // the previous mode no longer answers.
        SetMenuMode(c.mode, false);
        EXPECT_STREQ(CKeyBindings::FindCommand(escape, true), c.escape) << c.mode;
    }
    // A rebuild keeps the open page, so a mode left open here would carry over into the next
    // test's SetUp.
    SetMenuMode(0, false);
}

TEST(MenuModeNames, ParseIgnoresCaseAndRefusesOtherNames)
{
    // 0 is the answer for a name that is not known, for an empty one and for null. It is also the
    // mode of a closed menu, so callers cannot tell the two apart by the number.
    struct Case {
        const wchar_t* name;
        int mode;
    } cases[] = {{L"main", 1}, {L"PAUSE", 2}, {L"Sounds", 3}, {L"visuals", 4}, {L"controls", 5},
                 {L"exit", 6}, {L"credits", 7}, {L"achievements", 8}, {L"options", 0}, {L"", 0}, {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseMenuMode(c.name), c.mode) << (c.name ? c.name : L"(null)");
    // Valid modes run from 1 to 8; 0 and 9 are the values just outside and give null.
    EXPECT_EQ(MenuModeName(0), nullptr);
    EXPECT_EQ(MenuModeName(9), nullptr);
    EXPECT_STREQ(MenuModeName(8), L"achievements");
    EXPECT_STREQ(RenderDetailTextKey(7), L"Menu_RenderingDetailUnknown");
}

TEST_F(MenuPagesTest, ARebuildKeepsTheOpenPageAndShowsTheVariablesAsTheyAre)
{
    SetMenuMode(4, false);
    // Kept only to compare addresses. The rebuild replaces the page, so this pointer must not be
    // followed afterwards.
    CControlPage* before = GetVisualsPage();
    // Both are changed while the page is open, and the rebuilt buttons have to read the variables:
    // HUD 0 gives the off label and vsync 1 the on label.
    cv_drawHUD.SetInt(0);
    cv_vsync.SetInt(1);
    Build(1280, 1024);
    EXPECT_NE(GetVisualsPage(), before);
    EXPECT_TRUE(GetVisualsPage()->IsShown());
    EXPECT_FALSE(GetPausePage()->IsShown());
    EXPECT_EQ(GetMenuControlSet()->GetPageCount(), 8);
    EXPECT_EQ(std::wstring(GetDrawHudButton()->GetLabel().c_str()), Loc(L"Menu_DrawHudOff"));
    EXPECT_EQ(std::wstring(GetVSyncButton()->GetLabel().c_str()), Loc(L"Menu_VSyncOn"));
    // The new position follows the new view: row 4 lies at 400 here, against 233 at 800 x 600.
    EXPECT_EQ(GetDrawHudButton()->GetBottom(), ComputeMenuLayout(1280, 1024).RowY(4));

    // The option callbacks change the labels of the current buttons.
    struct Case {
        CConsoleVar* variable;
        // A getter and not a button pointer, so that each check asks for the button of the pages
        // as they are now.
        CExecRegion* (*button)();
        const wchar_t *on, *off;
    } cases[] = {
        {&cv_drawHUD, GetDrawHudButton, L"Menu_DrawHudOn", L"Menu_DrawHudOff"},
        {&cv_drawOrbit, GetDrawOrbitButton, L"Menu_DrawOrbitsOn", L"Menu_DrawOrbitsOff"},
        {&cv_vsync, GetVSyncButton, L"Menu_VSyncOn", L"Menu_VSyncOff"},
    };
    for (const Case& c : cases)
    {
        // Runs the line at once instead of queueing it, so the label can be checked on the next
        // lines.
        GetCommandController()->ExecuteLine(CString(L"toggle ") + c.variable->GetName());
        // The expected label is chosen from the variable's value after the toggle, so the table
        // needs no starting values. The HUD starts at 0 here: the first toggle gives 1 and the on
        // label, the second gives 0 and the off label.
        const wchar_t* expected = c.variable->GetInt() ? c.on : c.off;
        EXPECT_EQ(std::wstring(c.button()->GetLabel().c_str()), Loc(expected)) << c.variable->GetName();
        GetCommandController()->ExecuteLine(CString(L"toggle ") + c.variable->GetName());
        expected = c.variable->GetInt() ? c.on : c.off;
        EXPECT_EQ(std::wstring(c.button()->GetLabel().c_str()), Loc(expected)) << c.variable->GetName();
    }
    // Console variables outlive the fixture, so these two are set back by hand.
    cv_drawHUD.SetInt(1);
    cv_vsync.SetInt(0);
    SetMenuMode(0, false);
}

// CountPreview is a free function with no object to keep a count in, so the count is global and
// the test sets it to 0 before use.
int g_previews = 0;
// Stands in for the event hook. Besides counting, it checks that each event arrives with type 1
// and with gain and pitch at exactly 1, whatever the slider's value is.
void CountPreview(int32_t type, float gain, float pitch)
{
    EXPECT_EQ(type, 1);
    EXPECT_EQ(gain, 1.0f);
    EXPECT_EQ(pitch, 1.0f);
    ++g_previews;
}

TEST_F(MenuPagesTest, SlidersStartAtATickWithoutChangingTheGainAndWriteItWhenMoved)
{
    // 0.55 lies halfway between two ticks and 0.3 lies on one. The music slider must therefore
    // start at the lower tick, 0.5, while its variable still reads 0.55: building the page must
    // not alter the stored volume.
    cv_ss_MusicGain.SetFloat(0.55f);
    cv_ss_EffectsGain.SetFloat(0.3f);
    BlobiverseEventHook oldHook = TheBlobiverse.eventHook;
    TheBlobiverse.eventHook = CountPreview;
    g_previews = 0;
    // Taken before the build, so time measured from here is never shorter than the time since the
    // sliders were made. If less than half a second has passed by this stamp, the same holds for
    // the sliders.
    TickStamp built = CHiResTimer::GetTicks();
    Build(800, 600);
    EXPECT_FLOAT_EQ(GetMusicVolumeSlider()->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(cv_ss_MusicGain.GetFloat(), 0.55f);
    EXPECT_FLOAT_EQ(GetEffectsVolumeSlider()->GetValue(), 0.3f);
    CControlSlider* effects = GetEffectsVolumeSlider();
    // The slider is 285 pixels wide, three quarters of the 380-pixel column, and centred on 400:
    // 400 - 142.5 is cut to 257. The two sliders stand 351 - 291 = 60 pixels apart, which is two
    // row heights.
    EXPECT_EQ(effects->GetLeft(), 257);
    EXPECT_EQ(effects->GetBottom(), 351);
    EXPECT_EQ(effects->GetWidth(), 285);
    // Eleven ticks from 0 to 1 give steps of 0.1.
    EXPECT_EQ(effects->GetTickCount(), 11);
    EXPECT_EQ(GetMusicVolumeSlider()->GetBottom(), 291);

    GetMusicVolumeSlider()->SetValue(0.8f);
    EXPECT_FLOAT_EQ(cv_ss_MusicGain.GetFloat(), 0.8f);
    EXPECT_EQ(std::wstring(cv_ss_MusicGain.GetString().c_str()), L"0.800000");

    // No preview in the first half second after the build.
    effects->SetValue(0.6f);
    EXPECT_FLOAT_EQ(cv_ss_EffectsGain.GetFloat(), 0.6f);
    // On a slow machine the half second may already be over and a preview would be correct, so the
    // count is checked only while the time is certain.
    if (CHiResTimer::ElapsedSince(built) < CHiResTimer::GetFrequency() / 2)
    {
        EXPECT_EQ(g_previews, 0);
    }
    // Once half a second has passed one change previews, and the next at
    // once does not.
    while (CHiResTimer::ElapsedSince(built) <= CHiResTimer::GetFrequency() * 6 / 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int before = g_previews;
    TickStamp first = CHiResTimer::GetTicks();
    effects->SetValue(0.7f);
    effects->SetValue(0.8f);
    EXPECT_GE(g_previews - before, 1);
    // At least one preview is required in any case. Exactly one can be demanded only if both
    // changes fell within the same half second.
    if (CHiResTimer::ElapsedSince(first) < CHiResTimer::GetFrequency() / 2)
    {
        EXPECT_EQ(g_previews - before, 1);
    }
    // The hook and the gains are global, so they are put back for the tests that follow.
    TheBlobiverse.eventHook = oldHook;
    cv_ss_MusicGain.SetFloat(1.0f);
    cv_ss_EffectsGain.SetFloat(1.0f);
}

TEST_F(MenuPagesTest, ClickingARowQueuesItsCommand)
{
    SetMenuMode(2, false);
    CControlSet* set = GetMenuControlSet();
    CExecRegion* restart = Button(GetPausePage(), L"restartLevel");
    // Controls measure y from the bottom and the mouse from the top, so y is flipped with the view
    // height. The restart button is on row 4 with its bottom at 233, which gives the point (220,
    // 600 - 238 = 362), inside the 380 x 30 row.
    int x = restart->GetLeft() + 10, y = 600 - (restart->GetBottom() + 5);
    set->OnMouseMove(x, y);
    set->OnMouseButton(0, true, x, y);
    set->OnMouseButton(0, false, x, y);
    // The buffer is read only after the set has been updated once, as happens in a frame.
    set->Update(0.0125f);
    // A click queues the command with its newline and does not run it, so this test needs no level
    // to restart.
    EXPECT_EQ(std::wstring(GetCommandController()->GetBuffer(), GetCommandController()->GetBufferUsed()),
              L"restartLevel\n");
    GetCommandController()->ClearBuffer();
    SetMenuMode(0, false);
}

}  // namespace

// A volume typed at the console while the pages exist lands on the slider's
// nearest tick, and the variable reads that tick; the slider follows.
TEST_F(MenuPagesTest, AVolumeSetWhileThePagesExistSnapsToTheSlidersTick)
{
    // Registered in this test only. Without these callbacks, as in the slider test above, a gain
    // of 0.55 keeps its value while the slider shows 0.5.
    RegisterSoundVolumeCallbacks();
    // The value passes from the variable to the slider, is snapped there, and comes back to the
    // variable. 0.55 is a tie and goes to the lower tick, 0.5; 0.72 below is nearer to 0.7 than to
    // 0.8.
    cv_ss_MusicGain.SetString(L"0.55");
    EXPECT_FLOAT_EQ(GetMusicVolumeSlider()->GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(cv_ss_MusicGain.GetFloat(), 0.5f);
    cv_ss_EffectsGain.SetString(L"0.72");
    EXPECT_FLOAT_EQ(GetEffectsVolumeSlider()->GetValue(), 0.7f);
    EXPECT_FLOAT_EQ(cv_ss_EffectsGain.GetFloat(), 0.7f);
    // The callbacks are removed before the volumes are restored, so these last writes do not pass
    // through the sliders and later tests find the variables without callbacks.
    cv_ss_MusicGain.SetCallback(nullptr);
    cv_ss_EffectsGain.SetCallback(nullptr);
    cv_ss_MusicGain.SetString(L"1.0");
    cv_ss_EffectsGain.SetString(L"1.0");
}
