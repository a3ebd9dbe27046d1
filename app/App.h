// Public header of the app module: include this from other modules.
#pragma once
