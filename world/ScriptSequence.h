// Level script text: timed captions (zone name, goal, tips, tutorial steps)
// that a level plays one after another. Each element fades in, holds and
// fades out, types its lines out at 30 characters a second, and over its
// three phases drives the world's brightness, run speed and camera zoom and
// whether the player's input and the camera controls are live.
//
// This file holds the data and its update only; drawing is the renderer's.
// DriveWorldFromScript is the part of the script overlay that writes the
// element's values into the world, so a level's opening plays without a
// window.
#pragma once

#include <vector>

#include "core/CString.h"

class CBlob;
class CBlobiverse;

// One line of an element. Built from a language key.
struct ScriptLine
{
    explicit ScriptLine(const wchar_t* key);

    CString text;
    int style = 4;          // font choice of the overlay
    float anchorX = 0.5f;   // 0.5 = centred
    float screenY = 0.43f;  // height as a fraction of the screen
    float reveal = 0.0f;    // characters shown so far

    // Whether the line is still being typed: 0 <= reveal < length + 1.
    bool IsTyping() const;
    // Shows the line complete at once.
    void ShowWhole();
};

class ScriptElement
{
public:
    ScriptElement();
    virtual ~ScriptElement();
    ScriptElement(const ScriptElement&) = delete;
    ScriptElement& operator=(const ScriptElement&) = delete;

    void AddLine(ScriptLine* line);
    void Reset();
    void Update(float dt);
    void Advance();
    void ClampScales(float minZoom, float maxZoom);

    // Total length of the three phases.
    float EndTime() const { return fadeInTime + holdTime + fadeOutTime; }
    bool Finished() const { return time > EndTime(); }

    std::vector<ScriptLine*> lines;
    CBlob* illustration = nullptr;  // owned; drawn beside the text
    float time = 0.0f;
    float fadeInTime = 0.5f;
    float holdTime = 2.0f;
    float fadeOutTime = 0.7f;
    float alpha = 0.0f;
    unsigned char inputLive = 0;
    unsigned char inputLiveFadeIn = 0;
    unsigned char inputLiveHold = 0;
    unsigned char inputLiveFadeOut = 0;
    unsigned char waitForPlayer = 0;
    unsigned char playerAdvanced = 0;
    unsigned char repeatUntilZoomOut = 0;
    unsigned char zoomedOut = 0;
    float worldAlpha = 0.0f;
    float worldAlphaStart = 0.0f;
    float worldAlphaHold = 0.0f;
    float worldAlphaEnd = 0.0f;
    float runSpeed = 0.0f;
    float runSpeedStart = 0.0f;
    float runSpeedHold = 0.0f;
    float runSpeedEnd = 0.0f;
    unsigned char applyZoom = 0;
    unsigned char controlsAllowed = 1;
    float zoom = 0.0f;
    float zoomStart = 0.0f;  // 0 = unset, see ScriptSequence::SetDefaultScale
    float zoomHold = 0.0f;
    float zoomEnd = 0.0f;
};

class ScriptSequence
{
public:
    ScriptSequence() = default;
    virtual ~ScriptSequence();
    ScriptSequence(const ScriptSequence&) = delete;
    ScriptSequence& operator=(const ScriptSequence&) = delete;

    void AddElement(ScriptElement* element);
    void Clear();
    void Reset();
    void Update(float dt);
    void Advance();
    ScriptElement* GetCurrentElement() const;
    void SetDefaultScale(float zoom);

    std::vector<ScriptElement*> elements;  // owned
    unsigned int current = 0;
};

// What the script overlay hands on after it has driven the world.
struct ScriptDrive
{
    bool hasElement = false;      // the script had a current element
    float worldAlpha = 1.0f;      // brightness the renderer draws the world at
    bool inputLive = true;        // for the game state, valid with hasElement
    bool controlsAllowed = true;  // for the game state, valid with hasElement
    bool applyZoom = false;       // set the camera's target zoom to zoom
    float zoom = 0.0f;
};

// One frame of the overlay's world driving: run speed 1 and full brightness,
// then, unless the player is frozen or the level hopeless, the current
// element's run speed into the world and its brightness, input and controls
// flags and (clamped to minZoom..maxZoom) zoom into the result. The renderer
// calls it once per drawn frame; headless callers call it once per step.
ScriptDrive DriveWorldFromScript(CBlobiverse& world, float minZoom, float maxZoom);
