// The update prompt: its layout at two view sizes and without a device, its
// rebuilds, showing and hiding with the "update" binding set, and its two
// buttons' commands.
#include <gtest/gtest.h>

#include <string>

#include "app/GameCommands.h"
#include "app/GameState.h"
#include "core/Command.h"
#include "core/KeyBindings.h"
#include "core/Localisation.h"
#include "core/Log.h"
#include "render/AssetStore.h"
#include "render/RenderDevice.h"
#include "ui/UpdatePage.h"

namespace {

// Text still queued in the command controller, built from pointer and used length, so it does not
// depend on a terminator. The controller created in SetUp must exist.
std::wstring Buffer()
{
    CCommandController* c = GetCommandController().Get();
    return std::wstring(c->GetBuffer(), c->GetBufferUsed());
}

// Name of the set activated last, which has the highest index. At least one set must be active,
// otherwise the index would be -1.
std::wstring TopSet()
{
    return CKeyBindings::SetName(CKeyBindings::ActiveSet(CKeyBindings::ActiveSetCount() - 1));
}

// Counts how often a set is on the active stack. TopSet alone would miss a set that was pushed
// twice or left buried under another.
int CountActive(const wchar_t* name)
{
    int n = 0;
    for (int i = 0; i < CKeyBindings::ActiveSetCount(); ++i)
        n += std::wstring(CKeyBindings::SetName(CKeyBindings::ActiveSet(i))) == name;
    return n;
}

// Gives each test its own command controller, and takes down the global page and control set so
// that no page carries over to the next test.
class UpdatePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        CKeyBindings::Init();
        GetCommandController() = new CCommandController;
        // Only these two texts are set. The layout test looks its expected labels up through
        // Localization as well, so the others need no text here.
        Localization::SetString(L"Menu_DownloadNow", L"Download now");
        Localization::SetString(L"Roll_DownloadNow", L"Opens the page");
    }
    void TearDown() override
    {
        // Hiding comes first, while the page and the controller still exist. The control set then
        // drops its pages before the global references are released.
        HideUpdatePage();
        GetUpdatePageControlSet()->ClearPages();
        GetUpdatePage().Release();
        GetCommandController().Release();
    }
};

TEST_F(UpdatePage, HideBeforeAnyShowCreatesNoBindingSet)
{
    GLRenderDevice device;
    device.SetViewSize(1024, 768);
    BuildUpdatePage(GetCommandController(), false);
    HideUpdatePage();
    EXPECT_FALSE(GetUpdatePage()->IsShown());
    // Passing false looks the set up without creating it, so the check cannot itself produce the
    // set it expects to be absent.
    EXPECT_EQ(CKeyBindings::FindSet(L"update", false), nullptr);
}

TEST_F(UpdatePage, LayoutAtTwoViewSizes)
{
    struct Control {
        // The font is an asset store index. A null command marks a plain label, which is a 1 x 1
        // anchor at half the view width; the buttons are 360 wide at both sizes, starting 180 left
        // of the middle (512 - 180 = 332), and only their height follows the view: 38 at 768, 51
        // at 1024.
        int left, bottom, width, height, font;
        const wchar_t* command;
    };
    struct Case {
        int W, H;
        Control controls[6];
    } cases[] = {
        {1024, 768,
         {{512, 529, 1, 1, 7, nullptr},
          {512, 426, 1, 1, 6, nullptr},
          {512, 386, 1, 1, 6, nullptr},
          {512, 308, 1, 1, 6, nullptr},
          {332, 189, 360, 38, 6, L"updateVexal"},
          {332, 150, 360, 38, 6, L"updateVexal 0"}}},
        {1280, 1024,
         {{640, 706, 1, 1, 7, nullptr},
          {640, 568, 1, 1, 6, nullptr},
          {640, 516, 1, 1, 6, nullptr},
          {640, 411, 1, 1, 6, nullptr},
          {460, 255, 360, 51, 6, L"updateVexal"},
          {460, 202, 360, 51, 6, L"updateVexal 0"}}},
    };
    const wchar_t* labels[6] = {L"Menu_UpdateVexalTitle", L"Menu_UpdateVexal1", L"Menu_UpdateVexal2",
                                L"Menu_UpdateVexalQ",     L"Menu_DownloadNow",  L"Menu_DownloadLater"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        // The device is never passed on: the build finds it as the current render device, so it
        // has to be alive before BuildUpdatePage runs.
        GLRenderDevice device;
        device.SetViewSize(c.W, c.H);
        BuildUpdatePage(GetCommandController(), false);
        CControlPage* page = GetUpdatePage().Get();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetWidth(), c.W);
        EXPECT_EQ(page->GetHeight(), c.H);
        EXPECT_TRUE(page->GetDimBand());
        EXPECT_FLOAT_EQ(page->GetDimAlpha(), 0.7f);
        EXPECT_FLOAT_EQ(page->GetFadeSpeed(), 4.0f);
        EXPECT_FALSE(page->IsShown());
        EXPECT_EQ(page->GetFadeAlpha(), 0.0f);
        ASSERT_EQ(page->GetControlCount(), 6);
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            const Control& e = c.controls[k];
            CControlBase* control = page->GetControl(k);
            EXPECT_EQ(control->GetLeft(), e.left);
            EXPECT_EQ(control->GetBottom(), e.bottom);
            EXPECT_EQ(control->GetRight(), e.left + e.width);
            EXPECT_EQ(control->GetTop(), e.bottom + e.height);
            EXPECT_EQ(control->GetFont(), CAssetStore::Get()->GetFont(e.font));
            EXPECT_EQ(control->GetAlignment(), 0);
            EXPECT_EQ(control->GetLabel(), CString(Localization::GetString(labels[k])));
            // The cast yields null for a label, so the next check demands that exactly the
            // controls with an expected command are clickable regions.
            CExecRegion* region = dynamic_cast<CExecRegion*>(control);
            ASSERT_EQ(region != nullptr, e.command != nullptr);
            if (region)
            {
                EXPECT_EQ(region->GetCommand(), e.command);
                EXPECT_TRUE(region->LeavesPage());   // both answers close the prompt
            }
        }
        EXPECT_EQ(page->GetControl(4)->GetTooltip(), L"Opens the page");
        // The control set is active even though the page was built hidden.
        EXPECT_TRUE(GetUpdatePageControlSet()->IsActive());
    }
}

TEST_F(UpdatePage, WithoutADeviceTheLayoutIsForOnePixel)
{
    ASSERT_EQ(GetRenderDevice(), nullptr);
    // Remembers the log's length, so that the search below covers only what this build appends.
    const int before = CLog::Get().PendingText().Length();
    BuildUpdatePage(GetCommandController(), false);
    EXPECT_NE(std::wstring(CLog::Get().PendingText().c_str() + before)
                  .find(L"IBlobRenderer::GetViewSize() - GetRenderDevice is NULL"),
              std::wstring::npos);
    CControlPage* page = GetUpdatePage().Get();
    // The numbers fit a width of 1 with fractions cut towards zero: 0.5 gives 0, and 0.5 - 180 =
    // -179.5 gives -179. The button height stays at 1 instead of falling to 0.
    EXPECT_EQ(page->GetControl(0)->GetLeft(), 0);
    EXPECT_EQ(page->GetControl(4)->GetLeft(), -179);
    EXPECT_EQ(page->GetControl(4)->GetHeight(), 1);
}

TEST_F(UpdatePage, RebuildReplacesThePageAndShowingKeepsOneBindingSet)
{
    GLRenderDevice device;
    device.SetViewSize(1024, 768);
    const int stack = CKeyBindings::ActiveSetCount();
    BuildUpdatePage(GetCommandController(), false);
    // Holding a reference keeps the first page alive, so its address cannot be reused by the
    // second page and its count can still be read.
    CSmartPtr<CControlPage> first = GetUpdatePage();
    BuildUpdatePage(GetCommandController(), false);
    EXPECT_EQ(GetUpdatePageControlSet()->GetPageCount(), 1);
    EXPECT_EQ(GetUpdatePageControlSet()->GetPage(0), GetUpdatePage().Get());
    EXPECT_NE(first.Get(), GetUpdatePage().Get());
    EXPECT_EQ(first->GetRefCount(), 1);   // only this test still holds the first page
    EXPECT_EQ(CKeyBindings::ActiveSetCount(), stack);

    // Building with true already shows the page, so the ShowUpdatePage after it is a second show
    // and must not push the set again.
    BuildUpdatePage(GetCommandController(), true);
    ShowUpdatePage();
    EXPECT_TRUE(GetUpdatePage()->IsShown());
    EXPECT_EQ(TopSet(), L"update");
    EXPECT_EQ(CountActive(L"update"), 1);
    HideUpdatePage();
    EXPECT_FALSE(GetUpdatePage()->IsShown());
    EXPECT_EQ(CountActive(L"update"), 0);
    EXPECT_TRUE(GetUpdatePageControlSet()->IsActive());
}

TEST_F(UpdatePage, ButtonsQueueTheirCommandOnAClickInside)
{
    GLRenderDevice device;
    device.SetViewSize(1024, 768);
    BuildUpdatePage(GetCommandController(), true);
    CControlSet* set = GetUpdatePageControlSet();
    for (int k = 0; k < 20; ++k) set->Update(0.05f);   // faded in
    // Window pixels, y down: "Download now" spans y 768-227 .. 768-189.
    struct Case {
        // With y turned up, 560 is 768 - 560 = 208, inside the first button's 189 to 227, and 600
        // is 168, inside the second's 150 to 188. Both span x 332 to 692, so 900 and 100 miss.
        int downX, downY, upX, upY;
        const wchar_t* queued;
    } cases[] = {
        {500, 560, 500, 560, L"updateVexal\n"},
        {500, 560, 900, 560, L""},                 // released outside
        {500, 600, 500, 600, L"updateVexal 0\n"},
        {100, 560, 100, 560, L""},                 // outside both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.downX << "," << c.downY << " " << c.upX << "," << c.upY);
        GetCommandController()->ClearBuffer();
        set->OnMouseMove(c.downX, c.downY);
        // Press and release are separate steps with an update after each, so a case can leave the
        // button while it is held down.
        set->OnMouseButton(0, true, c.downX, c.downY);
        set->Update(0.02f);
        set->OnMouseMove(c.upX, c.upY);
        set->OnMouseButton(0, false, c.upX, c.upY);
        set->Update(0.02f);
        EXPECT_EQ(Buffer(), c.queued);
    }
}

TEST_F(UpdatePage, EitherButtonsCommandClosesThePrompt)
{
    GLRenderDevice device;
    device.SetViewSize(1024, 768);
    RegisterGameCommands();
    for (const wchar_t* line : {L"updateVexal 0", L"updateVexal"}) {
        SCOPED_TRACE(line);
        // Starts at 1 so that the 0 expected below can only come from the command.
        GetGameState()->updatePromptShown = 1;   // as the version reply leaves it
        BuildUpdatePage(GetCommandController(), true);
        ASSERT_EQ(TopSet(), L"update");
        GetCommandController()->ClearBuffer();
        // Runs the line at once instead of queueing it, so the buffer afterwards holds only what
        // the command itself queued.
        GetCommandController()->ExecuteLine(line);
        EXPECT_EQ(GetGameState()->updatePromptShown, 0);
        EXPECT_FALSE(GetUpdatePage()->IsShown());
        EXPECT_EQ(CountActive(L"update"), 0);
        // Only the bare command goes on to open the download page.
        EXPECT_EQ(Buffer(), std::wstring(line) == L"updateVexal"
                                ? L"launchURL https://www.vexal.invalid/get_latest_velm_vexal\n"
                                : L"");
    }
}

}  // namespace
