// Public header of the render module: include this from other modules.
#pragma once
