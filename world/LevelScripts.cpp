// The opening elements of every level, in the order they play. Unless set
// here an element fades in 0.5 s, holds 2 s and fades out 0.7 s with the
// world dark and still and the player's input off.
#include "world/LevelScripts.h"

#include "core/Localisation.h"
#include "world/Blobiverse.h"
#include "world/LevelSetup.h"
#include "world/ScriptSequence.h"
#include "world/Zones.h"

namespace {

ScriptLine* Line(const wchar_t* key, float y = 0.43f, int style = 4)
{
    ScriptLine* line = new ScriptLine(key);
    line->screenY = y;
    line->style = style;
    return line;
}

void Brightness(ScriptElement* e, float start, float hold, float end)
{
    e->worldAlphaStart = start;
    e->worldAlphaHold = hold;
    e->worldAlphaEnd = end;
}

void Speed(ScriptElement* e, float start, float hold, float end)
{
    e->runSpeedStart = start;
    e->runSpeedHold = hold;
    e->runSpeedEnd = end;
}

void Zoom(ScriptElement* e, float start, float hold, float end, bool apply)
{
    e->zoomStart = start;
    e->zoomHold = hold;
    e->zoomEnd = end;
    e->applyZoom = apply ? 1 : 0;
}

void Input(ScriptElement* e, bool fadeIn, bool hold, bool fadeOut)
{
    e->inputLiveFadeIn = fadeIn ? 1 : 0;
    e->inputLiveHold = hold ? 1 : 0;
    e->inputLiveFadeOut = fadeOut ? 1 : 0;
}

void Timing(ScriptElement* e, float fadeIn, float hold, float fadeOut)
{
    e->fadeInTime = fadeIn;
    e->holdTime = hold;
    e->fadeOutTime = fadeOut;
}

} // namespace

void BuildLevelScript(CBlobiverse& world, LevelTexts& texts)
{
    ScriptSequence& script = *world.script;
    script.Clear();

    const int zone = world.zoneIndex;
    const int level = world.currentLevel;
    const bool first = world.attemptCount == 1;
    const bool intro1 = zone == ZoneIntro && level == 1;

    // 1. Opening caption.
    if (first && level == 1)
    {
        ScriptElement* e = new ScriptElement();
        if (zone == ZoneIntro)
        {
            e->AddLine(Line(L"Tut_Quote1", 0.35f, 3));
            e->AddLine(Line(L"Tut_Quote2", 0.39f, 1));
            e->AddLine(Line(L"Tut_Quote3", 0.43f, 3));
            e->AddLine(Line(L"PressSpaceToContinueE", 0.75f, 2));
            e->fadeInTime = 1.0f;
            e->waitForPlayer = 1;
        }
        else
        {
            ScriptLine* name = Line(GetZoneInfo(zone).nameKey, 0.43f, 5);
            name->ShowWhole();
            e->AddLine(name);
            Timing(e, 2.0f, 4.0f, 1.5f);
        }
        script.AddElement(e);
    }

    // 2. A tip the player reads before the level starts.
    if (texts.secondTipKey && texts.secondTipKey[0])
    {
        ScriptElement* e = new ScriptElement();
        ScriptLine* tip = Line(texts.secondTipKey);
        if (!first)
            tip->ShowWhole();
        e->AddLine(tip);
        e->AddLine(Line(L"PressSpaceToContinueE", 0.6f));
        e->waitForPlayer = 1;
        script.AddElement(e);
    }

    // 3. The goal.
    if (texts.goalKey && texts.goalKey[0])
    {
        ScriptElement* e = new ScriptElement();
        const bool illustrated = texts.illustration != nullptr;
        const bool twoLines = texts.goalLineKey && texts.goalLineKey[0];
        // Two lines stand higher over an illustration, which is drawn just
        // below the usual goal line.
        const float y = twoLines && illustrated ? 0.39f : 0.43f;
        e->AddLine(Line(texts.goalKey, y));
        if (twoLines)
            e->AddLine(Line(texts.goalLineKey, y + 0.04f));
        e->illustration = texts.illustration;
        texts.illustration = nullptr;
        if (first)
        {
            e->holdTime = texts.goalHold;
            if (illustrated)
            {
                e->AddLine(Line(L"PressSpaceToContinueE", 0.65f));
                e->waitForPlayer = 1;
            }
        }
        else
            e->holdTime = 1.0f;
        script.AddElement(e);
    }

    // 4. The world fades in and starts moving.
    {
        ScriptElement* e = new ScriptElement();
        Timing(e, 0.0f, 0.0f, 1.0f);
        Brightness(e, 0.0f, 0.0f, 1.0f);
        Speed(e, 0.0f, 0.0f, 1.0f);
        Input(e, false, false, !texts.inputOffAfterOpening);
        script.AddElement(e);
    }

    // 5-7. The first tutorial level.
    if (intro1 && first)
    {
        ScriptElement* e = new ScriptElement();
        e->AddLine(Line(L"Tut_ThisIsYou", 0.78f));
        e->fadeOutTime = 5.0f;
        Brightness(e, 1.0f, 1.0f, 1.0f);
        Speed(e, 0.0f, 1.0f, 1.0f);
        Zoom(e, world.openingZoom, world.openingZoom, 0.1f, true);
        script.AddElement(e);
    }
    if (intro1)
    {
        ScriptElement* e = new ScriptElement();
        e->AddLine(Line(L"Tut_PropelToCircle", 0.76f));
        e->AddLine(Line(L"PressSpaceForMoreE", 0.85f, 2));
        e->fadeInTime = 0.0f;
        Brightness(e, 1.0f, 1.0f, 1.0f);
        Speed(e, 1.0f, 1.0f, 1.0f);
        Zoom(e, 0.1f, 0.1f, 0.1f, false);
        e->waitForPlayer = 1;
        script.AddElement(e);

        e = new ScriptElement();
        e->AddLine(Line(L"Tut_NavByAligningCursor", 0.76f));
        Timing(e, 0.0f, 9999.0f, e->fadeOutTime);
        Brightness(e, 1.0f, 1.0f, 1.0f);
        Speed(e, 1.0f, 1.0f, 1.0f);
        Zoom(e, 0.1f, 0.1f, 0.1f, false);
        Input(e, false, true, true);
        script.AddElement(e);
    }

    // 8. The second tutorial level.
    if (zone == ZoneIntro && level == 2)
    {
        ScriptElement* e = new ScriptElement();
        e->AddLine(Line(L"Tut_TouchSmallerMotes", 0.81f, 2));
        Timing(e, 0.0f, 20.0f, e->fadeOutTime);
        Brightness(e, 1.0f, 1.0f, 1.0f);
        Speed(e, 1.0f, 1.0f, 1.0f);
        Zoom(e, 1.0f, 1.0f, 1.0f, false);
        Input(e, false, true, true);
        script.AddElement(e);
    }

    // 9. Zooming out, until the player has done it.
    if (zone == ZoneA1 && level == 1)
    {
        ScriptElement* e = new ScriptElement();
        e->AddLine(Line(L"Tut_TryZoomingOut", 0.4f));
        Timing(e, 1.0f, 15.0f, e->fadeOutTime);
        Brightness(e, 1.0f, 1.0f, 1.0f);
        Speed(e, 1.0f, 1.0f, 1.0f);
        Zoom(e, 1.0f, 1.0f, 1.0f, false);
        Input(e, true, true, true);
        e->repeatUntilZoomOut = 1;
        script.AddElement(e);
    }

    // 10. The first force levels start wide and the camera closes in on the
    // player. The levels whose content row gives an opening zoom (the force
    // levels' whole arena) hold that view a moment first, with the player's
    // input live, so that the suns and the wall are seen before the camera
    // leaves them.
    const bool ruledCloseIn = level == 1 && (zone == ZoneF1 || zone == ZoneF2);
    const float closeInTo = ruledCloseIn ? (zone == ZoneF1 ? 1.0f : 1.5f) : texts.zoomAfterOpening;
    if (first && closeInTo > 0.0f)
    {
        ScriptElement* e = new ScriptElement();
        Timing(e, 0.0f, ruledCloseIn ? 0.0f : 1.5f, 4.0f);
        Brightness(e, 1.0f, 1.0f, 1.0f);
        Speed(e, 1.0f, 1.0f, 1.0f);
        Zoom(e, world.openingZoom, world.openingZoom, closeInTo, true);
        Input(e, false, !ruledCloseIn, true);
        e->controlsAllowed = 0;
        script.AddElement(e);
    }
}

ScriptSequence* BuildSlowHint()
{
    ScriptSequence* hint = new ScriptSequence();
    ScriptElement* e = new ScriptElement();
    e->AddLine(Line(L"Tip_RememberTimeSlowdown", 0.4f));
    Timing(e, 1.0f, 9999.0f, e->fadeOutTime);
    Brightness(e, 1.0f, 1.0f, 1.0f);
    Speed(e, 1.0f, 1.0f, 1.0f);
    Zoom(e, 1.0f, 1.0f, 1.0f, false);
    Input(e, true, true, true);
    hint->AddElement(e);
    return hint;
}
