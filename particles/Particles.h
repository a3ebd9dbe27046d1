// Public header of the particles module: include this from other modules.
#pragma once
