// The console-variable catalogue, in construction order. The variables are
// defined in this one translation unit so that static initialisation builds
// them in exactly this order (the global list, and so "Config.cfg", runs in
// the reverse order). Each callback attached here runs once during that
// build, with an empty previous text.
#include "core/ConsoleVars.h"

// Weak defaults of the callback factories; the owning modules define the
// real ones.
#define VEXAL_WEAK_FACTORY(fn) \
    __attribute__((weak)) CConsoleVarCallback* fn() { return nullptr; }
// These definitions must stay ahead of no particular variable, but each name must match its
// declaration in the header. With the null default, the variable is built without a callback and
// SetValueText just stores the text.
VEXAL_WEAK_FACTORY(CreateRenderLODChanged)
VEXAL_WEAK_FACTORY(CreateNoiseOctaveCallback)
VEXAL_WEAK_FACTORY(CreateNoiseFrequencyCallback)
VEXAL_WEAK_FACTORY(CreateDrawHUDChanged)
VEXAL_WEAK_FACTORY(CreateDrawOrbitChanged)
VEXAL_WEAK_FACTORY(CreateVSyncChanged)

CConsoleVar cv_achievementNotifyTime(L"achievementNotifyTime", 0, L"8.0", L"Number of seconds achievement notifies are drawn at full alpha.", true, 0.0f, false, 0.0f, nullptr);
// After the name come flags, default text, help, the minimum's switch and value, the maximum's
// switch and value, and the callback. Setting "0" here is clamped: fValue becomes 0.001, the text
// "0.001000" and iValue 0.
CConsoleVar cv_achievementFadeTime(L"achievementFadeTime", 0, L"1.0", L"Fade time for achievement notifies, in seconds.", true, 0.001f, false, 0.0f, nullptr);
// The bounds limit the range but don't round: "0.5" is kept, with fValue 0.5 and iValue 0, so
// float and integer readers can disagree about an on/off setting.
CConsoleVar cv_achievementAnimateNotify(L"achievementAnimateNotify", 0, L"1", L"If true, animate the achievemet notify from offscreen.", true, 0.0f, true, 1.0f, nullptr);
// Null help is replaced by the "<no usage text>" string. With both switches false the two zeros
// are ignored, and negative or large numbers are accepted.
CConsoleVar cv_drawFeedingGlow(L"drawFeedingGlow", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawSparkles(L"drawSparkles", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_sparkleFullSize(L"sparkleFullSize", 0, L"21", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_sparkleNoneSize(L"sparkleNoneSize", 0, L"16", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_fancyStars(L"fancyStars", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
// The integer copy drops the fraction, so GetInt gives 1 for 1.7; fractional settings have to be
// read through fValue.
CConsoleVar cv_levelVignetteRad(L"levelVignetteRad", 0, L"1.7", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_levelVignette(L"levelVignette", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
// Of the archived variables in this table this is the first built, so WriteArchived, which walks
// the list newest first, writes it last.
CConsoleVar cv_fullscreen(L"fullscreen", CVAR_ARCHIVE, L"0", nullptr, false, 0.0f, false, 0.0f, nullptr);
// The callback runs inside the constructor, after the value, fValue and iValue are set but before
// the variable is linked. During that first run Find(L"renderLOD") can't return it, so the
// callback must use the pointer it is given.
CConsoleVar cv_renderLOD(L"renderLOD", CVAR_ARCHIVE, L"0", nullptr, true, 0.0f, true, 2.0f, CreateRenderLODChanged());
CConsoleVar cv_rampStart(L"rampStart", 0, L"0.15", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_rampSpeed(L"rampSpeed", 0, L"1.0", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_zoomRampSpeed(L"zoomRampSpeed", 0, L"1.0", nullptr, false, 0.0f, false, 0.0f, nullptr);
// A clamped set rewrites the text too: SetString with "5000" stores "1000.000000", while
// SetInt(5000) stores "1000".
CConsoleVar cv_orbitSamples(L"orbitSamples", 0, L"200", nullptr, true, 2.0f, true, 1000.0f, nullptr);
CConsoleVar cv_drawSizeGoal(L"drawSizeGoal", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawBlobs(L"drawBlobs", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawLevelGeometry(L"drawLevelGeometry", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawStars(L"drawStars", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawParticles(L"drawParticles", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawScore(L"drawScore", 0, L"0", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawVignette(L"drawVignette", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
// Only the lower bound is active; the 0.0f in the maximum's place has no effect while its switch
// is false.
CConsoleVar cv_vignetteXRad(L"vignetteXRad", 0, L"0.8", nullptr, true, 0.5f, false, 0.0f, nullptr);
CConsoleVar cv_vignetteYRad(L"vignetteYRad", 0, L"0.8", nullptr, true, 0.5f, false, 0.0f, nullptr);
CConsoleVar cv_grainLayers(L"grainLayers", 0, L"0", nullptr, true, 0.0f, true, 2.0f, nullptr);
CConsoleVar cv_grainAlpha(L"grainAlpha", 0, L"0.3", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_grainWrap(L"grainWrap", 0, L"300", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_dropShadowAlpha(L"dropShadowAlpha", 0, L"1.0", nullptr, true, 0.0f, true, 1.0f, nullptr);
// The default is within bounds, so GetString returns it as written, suffix included. The maximum
// truncates to 0 as an integer, which holds iValue at 0; use fValue.
CConsoleVar cv_zoomSmoothness(L"zoomSmoothness", 0, L"0.9f", nullptr, true, 0.0f, true, 0.999f, nullptr);
CConsoleVar cv_maxZoomSpeed(L"maxZoomSpeed", 0, L"0.25f", nullptr, true, 0.01f, false, 0.0f, nullptr);
CConsoleVar cv_tooltipTime(L"tooltipTime", 0, L"0.75f", nullptr, true, 0.0f, false, 0.0f, nullptr);
// In the first run of this callback cv_menuNoiseFreq, defined below, isn't constructed yet and its
// fValue is still zero. Swapping the two lines would change what each callback can read.
CConsoleVar cv_menuNoiseOctave(L"menuNoiseOctave", 0, L"2", nullptr, true, 1.0f, true, 30.0f, CreateNoiseOctaveCallback());
CConsoleVar cv_menuNoiseFreq(L"menuNoiseFreq", 0, L"0.0018", nullptr, true, 0.0f, false, 0.0f, CreateNoiseFrequencyCallback());
CConsoleVar cv_menuNoiseOfs(L"menuNoiseOfs", 0, L"0.0", nullptr, true, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_menuNoiseGain(L"menuNoiseGain", 0, L"20.0", nullptr, true, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_menuRolloverLock(L"menuRolloverLock", 0, L"1", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_menuNoiseEnabled(L"menuNoiseEnabled", 0, L"1", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_menuFloatFonts(L"menuFloatFonts", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_drawSplats(L"drawSplats", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
// The default needs no clamping, so its text stays "5" rather than becoming "5.000000".
CConsoleVar cv_menuUnlockAnimTime(L"menuUnlockAnimTime", 0, L"5", nullptr, true, 0.001f, false, 0.0f, nullptr);
CConsoleVar cv_menuRoundRollovers(L"menuRoundRollovers", 0, L"0", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_menuExpandingRollovers(L"menuExpandingRollovers", 0, L"0", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_menuRolloversOnTop(L"menuRolloversOnTop", 0, L"0", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_splatAlpha(L"splatAlpha", 0, L"0.7", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_splatRad(L"splatRad", 0, L"300", nullptr, true, 0.0f, false, 0.0f, nullptr);
// Archiving saves the current text even when it equals the default. After SetFloat(0.5f) the line
// in the file reads ss_MusicGain "0.500000".
CConsoleVar cv_ss_MusicGain(L"ss_MusicGain", CVAR_ARCHIVE, L"1.0", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_ss_EffectsGain(L"ss_EffectsGain", CVAR_ARCHIVE, L"1.0", nullptr, true, 0.0f, true, 1.0f, nullptr);
// A set through the setters runs the callback even if the value is the same. A console line is
// skipped when its text equals the stored one, but "1.0" against "1" still counts as a set.
CConsoleVar cv_drawHUD(L"drawHUD", CVAR_ARCHIVE, L"1", nullptr, true, 0.0f, true, 1.0f, CreateDrawHUDChanged());
CConsoleVar cv_drawOrbit(L"drawOrbit", CVAR_ARCHIVE, L"0", nullptr, true, 0.0f, true, 1.0f, CreateDrawOrbitChanged());
CConsoleVar cv_vsync(L"vsync", CVAR_ARCHIVE, L"0", nullptr, true, 0.0f, true, 1.0f, CreateVSyncChanged());
// A console value of 50 is raised to the minimum and stored as "100.000000".
CConsoleVar cv_scoreGraphSize(L"scoreGraphSize", 0, L"300", nullptr, true, 100.0f, false, 0.0f, nullptr);
CConsoleVar cv_scoreSqrt(L"scoreSqrt", 0, L"0", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_scoreDrawClusters(L"scoreDrawClusters", 0, L"0", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_scoreDrawPoints(L"scoreDrawPoints", 0, L"1", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_scoreDrawAllPlayers(L"scoreDrawAllPlayers", 0, L"1", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_scoreCurveAlpha(L"scoreCurveAlpha", 0, L"0.1", nullptr, true, 0.0f, true, 1.0f, nullptr);
CConsoleVar cv_promptFullscreenOnStartup(L"promptFullscreenOnStartup", CVAR_ARCHIVE, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_promptAllowUpdatesOnStartup(L"promptAllowUpdatesOnStartup", CVAR_ARCHIVE, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_allowAutoUpdates(L"allowAutoUpdates", CVAR_ARCHIVE, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
// No bounds apply, so whatever number the config or console supplies reaches the readers
// unchanged. Of this table's archived variables it is written first.
CConsoleVar cv_displayDepth(L"displayDepth", CVAR_ARCHIVE, L"32", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_useCloud(L"useCloud", 0, L"1", nullptr, false, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_soundLengths(L"soundLengths", 0, L"2.0", nullptr, true, 0.0f, false, 0.0f, nullptr);
CConsoleVar cv_scoreClusters(L"scoreClusters", 0, L"3", nullptr, true, 1.0f, false, 0.0f, nullptr);
// The bounds match those in CConsole::SetSize, so the fraction it stores here isn't clamped a
// second time. The link runs one way: with no callback, setting this variable leaves the console's
// m_height as it was.
CConsoleVar cv_consoleSize(L"consoleSize", 0, L"0.5", L"Controls the size of the console, in screen percentage", true, 0.1f, true, 1.0f, nullptr);
// CConsole::Print copies fValue into the notify slot of each line it opens, so a change affects
// later lines and not those already in m_notify.
CConsoleVar cv_consoleNotifyTime(L"consoleNotifyTime", 0, L"5.0", L"Number of seconds before notify lines begin fading", false, 0.0f, false, 0.0f, nullptr);
// Built last, so it heads the global list when this table is complete, and Find meets it before
// the rest of the table.
CConsoleVar cv_consoleNotifyDraw(L"consoleNotifyDraw", 0, L"0", L"Flag indicating whether notify lines are drawn", false, 0.0f, false, 0.0f, nullptr);
