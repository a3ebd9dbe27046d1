// Score records of won attempts. The score files themselves are not built
// yet: RecordScore is the point a won attempt reaches while the world's
// scoreRecording flag is set (level start clears it and nothing sets it),
// and it records nothing.
#pragma once

#include "world/ScorePair.h"

void RecordScore(const wchar_t* levelId, const ScorePair& pair);
