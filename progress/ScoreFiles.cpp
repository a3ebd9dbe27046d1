// Score recording point (see ScoreFiles.h).
#include "progress/ScoreFiles.h"

void RecordScore(const wchar_t*, const ScorePair&)
{
}
