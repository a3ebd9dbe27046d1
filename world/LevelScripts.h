// The texts a level plays at its start: zone name or tutorial quote, tips,
// the goal, the element that fades the world in, and the tutorial steps;
// and the slow-down reminder of the one level that has it.
#pragma once

class CBlobiverse;
class ScriptSequence;
struct LevelTexts;

// Clears the world's script and appends the level's elements. The goal
// element takes the illustration mote from texts.
void BuildLevelScript(CBlobiverse& world, LevelTexts& texts);

// The one-element sequence that reminds the player of time slow-down.
ScriptSequence* BuildSlowHint();
