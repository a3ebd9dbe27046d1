// The splash screen shown after start-up: the maker's logo fades in, holds
// and fades out with a presentation line while the background level starts
// to move (stage 0), then a final fade (stage 1) in which the renderer fades
// the product logo and the zone map in under it. A key or click shortens the
// hold. While it exists its binding set "splash" is on top of the stack; it
// also holds the logo texture (slot 55) and font slot 8's glyph textures,
// whose GL objects it releases when it closes.
#pragma once

class IBlobRenderer;

class CSplashScreen
{
public:
    // Seconds of each stage: fade-in, hold, fade-out.
    struct Stage
    {
        float fadeIn, hold, fadeOut;
        float Length() const { return fadeIn + hold + fadeOut; }
    };
    static const Stage kStages[2];

    CSplashScreen();
    ~CSplashScreen();   // closes when not yet closed

    void Update(float dt);
    float GetFadeFactor() const;   // 0..1 through the logo's fade-in, else 1
    float GetAlpha() const { return alpha; }
    int GetStage() const { return stage; }
    float GetTime() const { return time; }   // seconds left in the stage
    bool IsInFadeIn() const;
    bool IsInFadeOut() const;
    bool IsFinished() const;       // the final fade has run out
    bool IsInFinalFade() const;
    void RequestSkip() { skip = true; }
    void Render(IBlobRenderer* renderer);

    // Releases the logo's and font 8's GL objects (the images stay for a
    // later upload) and takes "splash" off the binding stack.
    void Close();
    // Close, then delete.
    void Destroy();

private:
    const Stage* Current() const { return stage < 2 ? &kStages[stage] : nullptr; }

    float time;
    float alpha;
    int stage;
    bool skip;
    bool closed;
};
