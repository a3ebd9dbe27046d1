// Public header of the progress module: include this from other modules.
#pragma once
