// Seam of the score graph: the attempt record exists, the drawing does not.
#include "ui/ScoreGraph.h"

CAttemptTrace* GetAttemptTrace()
{
    static CAttemptTrace trace;
    return &trace;
}

void DrawScoreGraph(IBlobRenderer*, CAttemptTrace*) {}
