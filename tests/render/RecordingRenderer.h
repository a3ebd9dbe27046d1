// Moved to tests/support/RecordingRenderer.h; kept for includes that still
// name this path.
#pragma once
#include "tests/support/RecordingRenderer.h"
