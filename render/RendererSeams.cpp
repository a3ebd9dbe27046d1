// Stand-ins for renderer passes whose code lives with other parts (HUD and
// overlays, star field, arena walls, orbit traces). Each one is compiled only
// while its owner's header is absent, and is weak, so the real definition
// wins as soon as it is linked.
#include "render/GLBlobRenderer.h"

#define VEXAL_SEAM __attribute__((weak))

#if !__has_include("render/Hud.h")
VEXAL_SEAM void IBlobRenderer::DrawHUD(SoundSystem*) {}
VEXAL_SEAM void IBlobRenderer::DrawSizeGoal() {}
VEXAL_SEAM void IBlobRenderer::DrawScriptOverlay() {}
VEXAL_SEAM void IBlobRenderer::DrawPageDim(float, bool) {}
VEXAL_SEAM void IBlobRenderer::DrawLogo(float) {}
#endif

#if !__has_include("render/Backdrop.h")
VEXAL_SEAM void IBlobRenderer::DrawOrbitTraces() {}
VEXAL_SEAM bool IBlobRenderer::StepOrbitTraces() { return false; }
VEXAL_SEAM void IBlobRenderer::ResetOrbitTraces() { shownTraces = 0; }
VEXAL_SEAM void GLBlobRenderer::InitStars() { starCount = 0; }
VEXAL_SEAM void GLBlobRenderer::DrawStars() {}
VEXAL_SEAM void GLBlobRenderer::DrawLevelGeometry() {}
VEXAL_SEAM void GLBlobRenderer::RespawnStar(StarMote&) {}
#endif
