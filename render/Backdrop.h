// The world's backdrop passes: the star field behind the arena and the arena
// walls with the goal-circle gauge. The renderer's star and wall slots call
// these; the orbit traces are IBlobRenderer members defined in
// render/BackdropOrbit.cpp. All state lives in the renderer (stars, view,
// clocks); the world is read, never changed.
#pragma once

class IBlobRenderer;
struct StarMote;

// Star parallax and count from the arena, then every star respawned with a
// random point of its life (IBlobRenderer::InitStars).
void BackdropInitStars(IBlobRenderer& renderer);
// Places one star anew over the arena bounds; the birth time is the caller's.
void BackdropRespawnStar(IBlobRenderer& renderer, StarMote& star);
// Sparkle quads into the world batcher with fancyStars, else GL points.
void BackdropDrawStars(IBlobRenderer& renderer);
// Wall bands and end caps into the world batcher, then the goal-circle gauge.
void BackdropDrawLevelGeometry(IBlobRenderer& renderer);
