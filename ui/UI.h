// Public header of the ui module: include this from other modules.
#pragma once
