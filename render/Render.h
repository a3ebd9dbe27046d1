// Public header of the render module: include this from other modules.
#pragma once
#include "render/BlobLooks.h"
#include "render/TTFont.h"
#include "render/AssetStore.h"
#include "render/Color.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "render/Batcher.h"
#include "render/RenderDevice.h"
#include "render/IBlobRenderer.h"
#include "render/GLBlobRenderer.h"
#include "render/Backdrop.h"
#include "render/Hud.h"
