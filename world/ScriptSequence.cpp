// Level script text: element timing, typing and the values each phase
// drives. See ScriptSequence.h.
#include "world/ScriptSequence.h"

#include "core/Localisation.h"
#include "world/Blobiverse.h"

namespace {

const float kTypingRate = 30.0f;        // characters a second
const float kCompleteLine = 3000000.0f; // added by an advance: shows the line

float Lerp(float a, float b, float s) { return a + (b - a) * s; }
float SmoothStep(float s) { return 3.0f * s * s - 2.0f * s * s * s; }

} // namespace

ScriptLine::ScriptLine(const wchar_t* key)
    : text(Localization::GetString(key))
{
}

bool ScriptLine::IsTyping() const
{
    // The extra character keeps a line typing slightly past its last letter: five letters are done
    // at reveal 6, after 0.2 seconds. A negative reveal does not count as typing.
    return reveal >= 0.0f && reveal < float(text.GetLength() + 1);
}

void ScriptLine::ShowWhole()
{
    // A large positive reveal: drawn complete, neither typed nor waited for.
    reveal = kCompleteLine;
}

ScriptElement::ScriptElement() = default;

// The element owns its lines and its illustration, which is why copying is disabled in the header.
ScriptElement::~ScriptElement()
{
    delete illustration;
    for (ScriptLine* line : lines)
        delete line;
}

void ScriptElement::AddLine(ScriptLine* line)
{
    if (line)
        lines.push_back(line);
}

// Rewinds only the clock and the typing. Flags such as playerAdvanced and the driven values keep
// what they had.
void ScriptElement::Reset()
{
    time = 0.0f;
    for (ScriptLine* line : lines)
        line->reveal = 0.0f;
}

// Moves the element on by dt and derives the driven values from the new time. With the default
// lengths the fade-in ends at 0.5, the hold at 2.5 and the fade-out at 3.2. Typing and waiting
// look at the time before the step, so they begin in the update after the fade-in has been passed.
void ScriptElement::Update(float dt)
{
    const float t1 = fadeInTime;
    const float t2 = t1 + holdTime;
    const float t3 = t2 + fadeOutTime;

    if (time > t1)
    {
        // Lines are typed one after another.
        for (ScriptLine* line : lines)
        {
            if (line->reveal < 0.0f)
                continue;
            line->reveal += kTypingRate * dt;
            // A line that is still typing holds back those after it; once it is complete, the next
            // one starts within the same update.
            if (line->IsTyping())
                break;
        }

        // Once the player has advanced the element runs on through its
        // fade-out; only an element the player has not yet released waits.
        if (playerAdvanced)
        {
            // Jumping to the end of the hold starts the fade-out at once instead of sitting out
            // the remaining time.
            if (time < t2)
                time = t2;
        }
        else if (waitForPlayer)
            return;
    }

    if (repeatUntilZoomOut)
    {
        // Until zoomedOut is set, the element starts over whenever its hold has run out, and its
        // lines are typed anew. Once it is set, even an unfinished fade-in is cut short and the
        // fade-out follows.
        if (zoomedOut)
        {
            if (time < t2)
                time = t2;
        }
        else if (time > t2)
        {
            time = 0.0f;
            for (ScriptLine* line : lines)
                if (line->reveal > 0.0f)
                    line->reveal = 0.0f;
        }
    }

    time += dt;

    if (time <= t1)
    {
        // A phase of zero length counts as complete, which avoids dividing by zero.
        float s = t1 > 0.0f ? time / t1 : 1.0f;
        alpha = s;
        inputLive = inputLiveFadeIn;
        worldAlpha = Lerp(worldAlphaStart, worldAlphaHold, s);
        runSpeed = Lerp(runSpeedStart, runSpeedHold, s);
        zoom = Lerp(zoomStart, zoomHold, SmoothStep(s));
    }
    else if (time <= t2)
    {
        alpha = 1.0f;
        inputLive = inputLiveHold;
        worldAlpha = worldAlphaHold;
        runSpeed = runSpeedHold;
        zoom = zoomHold;
    }
    else if (time <= t3)
    {
        float s = fadeOutTime > 0.0f ? (time - t2) / fadeOutTime : 1.0f;
        alpha = 1.0f - s;
        inputLive = inputLiveFadeOut;
        worldAlpha = Lerp(worldAlphaHold, worldAlphaEnd, s);
        runSpeed = Lerp(runSpeedHold, runSpeedEnd, s);
        zoom = Lerp(zoomHold, zoomEnd, SmoothStep(s));
    }
    else
    {
        // Past the end the final values are left in place. Finished() is now true, so the sequence
        // moves to the next element in its next update.
        alpha = 0.0f;
        inputLive = inputLiveFadeOut;
        worldAlpha = worldAlphaEnd;
        runSpeed = runSpeedEnd;
        zoom = zoomEnd;
        controlsAllowed = 1;
    }
}

// Completes the first line still being typed, or releases the element when none is. An element
// with two untyped lines thus takes three calls: one for each line and one to let it go.
void ScriptElement::Advance()
{
    for (ScriptLine* line : lines)
    {
        if (line->IsTyping())
        {
            line->reveal += kCompleteLine;
            return;
        }
    }
    playerAdvanced = 1;
}

// Limits the three phase values as well as the current zoom, so later interpolation stays in range
// too. The limits overwrite the stored values for good.
void ScriptElement::ClampScales(float minZoom, float maxZoom)
{
    for (float* z : {&zoom, &zoomStart, &zoomHold, &zoomEnd})
    {
        if (*z < minZoom)
            *z = minZoom;
        if (*z > maxZoom)
            *z = maxZoom;
    }
}

ScriptSequence::~ScriptSequence()
{
    Clear();
}

// The sequence takes ownership; Clear deletes the element. Null is ignored.
void ScriptSequence::AddElement(ScriptElement* element)
{
    if (element)
        elements.push_back(element);
}

void ScriptSequence::Clear()
{
    for (ScriptElement* element : elements)
        delete element;
    elements.clear();
    current = 0;
}

void ScriptSequence::Reset()
{
    current = 0;
    for (ScriptElement* element : elements)
        element->Reset();
}

void ScriptSequence::Update(float dt)
{
    // At most one element is passed per update, and its successor gets the full dt in the same
    // call. Time by which the old element overran is not carried over.
    if (current < elements.size() && elements[current]->Finished())
        ++current;
    if (current < elements.size())
        elements[current]->Update(dt);
}

void ScriptSequence::Advance()
{
    if (ScriptElement* element = GetCurrentElement())
        element->Advance();
}

// Null when the sequence is empty or has played to its end.
ScriptElement* ScriptSequence::GetCurrentElement() const
{
    return current < elements.size() ? elements[current] : nullptr;
}

// Fills in zooms still at 0, the mark for unset. It has to run before ClampScales, which would
// raise those zeros to a positive minZoom and so hide them from this test.
void ScriptSequence::SetDefaultScale(float zoom)
{
    for (ScriptElement* e : elements)
        for (float* z : {&e->zoom, &e->zoomStart, &e->zoomHold, &e->zoomEnd})
            if (*z == 0.0f)
                *z = zoom;
}

ScriptDrive DriveWorldFromScript(CBlobiverse& world, float minZoom, float maxZoom)
{
    ScriptDrive drive;
    // Set before the early returns, so that a script that has ended or is being ignored does not
    // leave the world at its last run speed.
    world.runSpeed = 1.0f;
    if (world.playerFrozen || world.hopeless || !world.script)
        return drive;
    ScriptElement* e = world.script->GetCurrentElement();
    if (!e)
        return drive;
    drive.hasElement = true;
    drive.worldAlpha = e->worldAlpha;
    world.runSpeed = e->runSpeed;
    drive.inputLive = e->inputLive != 0;
    drive.controlsAllowed = e->controlsAllowed != 0;
    // Clamped before the zoom is read below, so the value handed to the camera is within the
    // limits.
    e->ClampScales(minZoom, maxZoom);
    if (e->applyZoom)
    {
        drive.applyZoom = true;
        drive.zoom = e->zoom;
    }
    return drive;
}
