// The score of one attempt: {mass fired, time}, two 32-bit floats, 8 bytes,
// stored as is in score files. The world accumulates it during an attempt;
// the score files and the score graph keep and draw it.
#pragma once

struct ScorePair {
    float massFired = 0.0f;  // sum of the fractions of its mass the player ejected
    float time = 0.0f;       // real seconds x run speed while playing
};
static_assert(sizeof(ScorePair) == 8, "ScorePair is stored as is");
