// Public header of the world module: include this from other modules.
#pragma once
