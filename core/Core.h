// Public header of the core module: include this from other modules.
#pragma once
