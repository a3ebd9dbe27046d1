// Public header of the render module: include this from other modules.
#pragma once
#include "render/BlobLooks.h"
#include "render/TTFont.h"
#include "render/AssetStore.h"
