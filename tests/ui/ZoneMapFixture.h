// A zone map built headless: a fake 1024 x 768 view through the recording
// renderer, a command controller of its own, statistics reset to a new
// player's (zones 0 and 1 open with their first level), the menu noise off
// so that buttons rest at home, and helpers that move, press and tick as
// the window and the game tick would.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "core/Command.h"
#include "core/ConsoleVars.h"
#include "core/Localisation.h"
#include "core/Image.h"
#include "progress/PlayerStats.h"
#include "render/AssetStore.h"
#include "render/Texture.h"
#include "render/TTFont.h"
#include "support/RecordingRenderer.h"
#include "ui/MainMenu.h"

// Records DrawTextScreen too, and every text and batched quad as it comes,
// in one ordered list of calls.
class MapRenderer : public FakeRenderer {
public:
    struct ScreenText {
        CTTFont* font;
        float x, y;
        std::wstring text;
        float color[4];
        bool subPixel;
    };
    struct DrawnQuad {
        bool textured;
        float x0, y0, x1, y1;
        float r, g, b, a;
    };
    std::vector<ScreenText> screenTexts;
    std::vector<DrawnQuad> drawnQuads;

    MapRenderer(int w, int h) : FakeRenderer(w, h) {}

    void SetTextColorV(const float* c) override { SetTextColor(c[0], c[1], c[2], c[3]); }
    void DrawTextScreen(CTTFont* font, int, float x, float y, const wchar_t* format, ...) override {
        wchar_t buffer[4096];
        va_list args;
        va_start(args, format);
        const int n = VFormatWide(buffer, 4096, format, args);
        va_end(args);
        if (n <= 0) return;
        screenTexts.push_back(ScreenText{font, x, y, buffer, {textColor[0], textColor[1], textColor[2], textColor[3]},
                                         g_fontSubPixel});
        Record("DrawTextScreen");
    }
    void DrawTextNormalized(CTTFont* font, int align, int unused, float fx, float fy, const wchar_t* format,
                            ...) override {
        wchar_t buffer[4096];
        va_list args;
        va_start(args, format);
        const int n = VFormatWide(buffer, 4096, format, args);
        va_end(args);
        if (n <= 0) return;
        RecordingRenderer::DrawTextNormalizedN(font, align, fx, fy, buffer, -1);
        Record("DrawTextNormalized");
        (void)unused;
    }
    // The batcher draws each flushed quad here: keep its corners and colour.
    void DrawArrays(int primitive, int first, int count) override {
        if (vertexFormat == RV_T2F_C4UB_V3F && vertexData)
        {
            const BatchVertex* v = static_cast<const BatchVertex*>(vertexData) + first;
            for (int q = 0; q + 3 < count; q += 4)
            {
                uint32_t c = v[q].color;
                drawnQuads.push_back(DrawnQuad{texturing, v[q].x, v[q].y, v[q + 2].x, v[q + 2].y,
                                               (c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                                               ((c >> 16) & 0xFF) / 255.0f, ((c >> 24) & 0xFF) / 255.0f});
            }
        }
        RecordingRenderer::DrawArrays(primitive, first, count);
    }
    void EnableTexturing() override { texturing = true; RecordingRenderer::EnableTexturing(); }
    void DisableTexturing() override { texturing = false; RecordingRenderer::DisableTexturing(); }
    void Clear() override {}

    void ResetAll() {
        Reset();
        screenTexts.clear();
        drawnQuads.clear();
    }
    const ScreenText* FindScreenText(const std::wstring& s) const {
        for (const ScreenText& t : screenTexts)
            if (t.text == s) return &t;
        return nullptr;
    }

private:
    bool texturing = false;
};

class ZoneMapTest : public ::testing::Test {
protected:
    static constexpr float kTick = 1.0f / 80.0f;
    int W = 1024, H = 768;
    std::unique_ptr<MapRenderer> renderer;
    CSmartPtr<CCommandController> controller;
    CMainMenu* menu = GetMainMenu();

    void SetUp() override
    {
        PlayerStats& stats = GetPlayerStats();
        for (int z = 0; z < kStatsZoneCount; ++z)
            stats.zones[z].Reset(z);
        for (int z = 0; z <= 1; ++z)
        {
            stats.zones[z].locked = 0;
            stats.zones[z].GetLevel(1).locked = 0;
        }
        stats.anyNewUnlock = 0;
        cv_menuNoiseEnabled.SetInt(0);
        GetGameState()->updatePromptShown = 0;
        // The discs need images to be drawn at all.
        for (int slot : {51, 57})
        {
            Texture* t = CAssetStore::Get()->GetTexture(slot);
            if (!t->HasImage())
                t->CreateFromImage(new CImage(CImage::FORMAT_RGBA, 4, 4), 1.0f, false);
        }
        controller = new CCommandController;
        GetCommandController() = controller;
        MakeView(W, H);
        Move(5, 5);   // the map is one for the whole process: its pointer rests on nothing
    }
    void TearDown() override
    {
        menu->Reset();
        menu->ResetZoneMap();
        for (const wchar_t* name : {L"menuNoiseEnabled", L"menuRolloverLock", L"menuRolloversOnTop",
                                    L"menuRoundRollovers", L"menuExpandingRollovers", L"menuFloatFonts"})
        {
            CConsoleVar* v = CConsoleVar::Find(name);
            v->SetString(v->GetDefault());
        }
    }

    void MakeView(int w, int h)
    {
        renderer.reset();   // one device at a time
        W = w;
        H = h;
        renderer.reset(new MapRenderer(w, h));
    }
    void Build()
    {
        BuildZoneMap(controller.Get(), menu);
        menu->Activate();
        Tick();
    }

    // View pixels, y up, as the window reports them (y down).
    void Move(float x, float y) { menu->OnMouseMove(int(x), H - int(y)); }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            menu->Update(kTick);
    }
    void Hover(CMenuButtonBase* b, int ticks = 24)
    {
        Move(b->GetCentre()[0], b->GetCentre()[1]);
        Tick(ticks);
    }
    // A press and a release within one tick, at the pointer.
    void Click()
    {
        const PointerState& p = menu->GetPointer();
        menu->OnMouseButton(0, true, p.x, H - p.y);
        menu->OnMouseButton(0, false, p.x, H - p.y);
        Tick();
    }
    std::wstring Queued()
    {
        std::wstring text(controller->GetBuffer(), controller->GetBufferUsed());
        controller->ClearBuffer();
        return text;
    }
    CZoneButton* Zone(int index) { return menu->FindZone(index); }
    CLevelButton* Level(int zone, int n) { return Zone(zone)->GetLevelButtons().at(n - 1); }
    void RenderFrame()
    {
        renderer->ResetAll();
        menu->Render(renderer.get());
    }
};
