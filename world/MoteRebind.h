// After removal moves a mote into another slot, the physics particle systems
// attached to it must follow it to its new slot.
#pragma once

class CBlob;

// Points every physics particle system attached to `mote` at `mote`.
void RebindMoteSystems(CBlob& mote);
