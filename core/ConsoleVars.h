// The console-variable catalogue: every setting of the game, defined in one
// translation unit in table order (core/ConsoleVars.cpp) so that static
// initialisation builds them in that order.
#pragma once

#include "core/ConsoleVar.h"

extern CConsoleVar cv_achievementNotifyTime;
extern CConsoleVar cv_achievementFadeTime;
extern CConsoleVar cv_achievementAnimateNotify;
extern CConsoleVar cv_drawFeedingGlow;
extern CConsoleVar cv_drawSparkles;
extern CConsoleVar cv_sparkleFullSize;
extern CConsoleVar cv_sparkleNoneSize;
extern CConsoleVar cv_fancyStars;
extern CConsoleVar cv_levelVignetteRad;
extern CConsoleVar cv_levelVignette;
extern CConsoleVar cv_fullscreen;
extern CConsoleVar cv_renderLOD;
extern CConsoleVar cv_rampStart;
extern CConsoleVar cv_rampSpeed;
extern CConsoleVar cv_zoomRampSpeed;
extern CConsoleVar cv_orbitSamples;
extern CConsoleVar cv_drawSizeGoal;
extern CConsoleVar cv_drawBlobs;
extern CConsoleVar cv_drawLevelGeometry;
extern CConsoleVar cv_drawStars;
extern CConsoleVar cv_drawParticles;
extern CConsoleVar cv_drawScore;
extern CConsoleVar cv_drawVignette;
extern CConsoleVar cv_vignetteXRad;
extern CConsoleVar cv_vignetteYRad;
extern CConsoleVar cv_grainLayers;
extern CConsoleVar cv_grainAlpha;
extern CConsoleVar cv_grainWrap;
extern CConsoleVar cv_dropShadowAlpha;
extern CConsoleVar cv_zoomSmoothness;
extern CConsoleVar cv_maxZoomSpeed;
extern CConsoleVar cv_tooltipTime;
extern CConsoleVar cv_menuNoiseOctave;
extern CConsoleVar cv_menuNoiseFreq;
extern CConsoleVar cv_menuNoiseOfs;
extern CConsoleVar cv_menuNoiseGain;
extern CConsoleVar cv_menuRolloverLock;
extern CConsoleVar cv_menuNoiseEnabled;
extern CConsoleVar cv_menuFloatFonts;
extern CConsoleVar cv_drawSplats;
extern CConsoleVar cv_menuUnlockAnimTime;
extern CConsoleVar cv_menuRoundRollovers;
extern CConsoleVar cv_menuExpandingRollovers;
extern CConsoleVar cv_menuRolloversOnTop;
extern CConsoleVar cv_splatAlpha;
extern CConsoleVar cv_splatRad;
extern CConsoleVar cv_ss_MusicGain;
extern CConsoleVar cv_ss_EffectsGain;
extern CConsoleVar cv_drawHUD;
extern CConsoleVar cv_drawOrbit;
extern CConsoleVar cv_vsync;
extern CConsoleVar cv_scoreGraphSize;
extern CConsoleVar cv_scoreSqrt;
extern CConsoleVar cv_scoreDrawClusters;
extern CConsoleVar cv_scoreDrawPoints;
extern CConsoleVar cv_scoreDrawAllPlayers;
extern CConsoleVar cv_scoreCurveAlpha;
extern CConsoleVar cv_promptFullscreenOnStartup;
extern CConsoleVar cv_promptAllowUpdatesOnStartup;
extern CConsoleVar cv_allowAutoUpdates;
extern CConsoleVar cv_displayDepth;
extern CConsoleVar cv_useCloud;
extern CConsoleVar cv_soundLengths;
extern CConsoleVar cv_scoreClusters;
extern CConsoleVar cv_consoleSize;
extern CConsoleVar cv_consoleNotifyTime;
extern CConsoleVar cv_consoleNotifyDraw;

// Change callbacks owned by other modules. Each factory is called once while
// the catalogue is built (static initialisation) and returns a new callback,
// or null. The defaults here are weak and return null; the owning module
// defines the strong version in a file that is linked anyway.
//   ui/ (option callbacks) and app/ (render detail) fill these in.
CConsoleVarCallback* CreateRenderLODChanged();  // cv_renderLOD
CConsoleVarCallback* CreateNoiseOctaveCallback();  // cv_menuNoiseOctave
CConsoleVarCallback* CreateNoiseFrequencyCallback();  // cv_menuNoiseFreq
CConsoleVarCallback* CreateDrawHUDChanged();  // cv_drawHUD
CConsoleVarCallback* CreateDrawOrbitChanged();  // cv_drawOrbit
CConsoleVarCallback* CreateVSyncChanged();  // cv_vsync
