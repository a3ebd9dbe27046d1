// Run-time loading of the OpenAL library and of its EFX extension.
#include "sound/OpenALEntryPoints.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>

// Fills the two global tables of function pointers. The core table must be loaded first, because
// LoadEfxFunctions goes through pointers held in g_OpenAL and also needs a current context. Both
// loads are all or nothing: a single missing name leaves the table cleared, so testing one pointer
// tells whether a loaded table can be used.
OpenALEntryPoints g_OpenAL;
OpenALEfxEntryPoints g_OpenALEfx;

bool LoadOpenALEntryPoints(OpenALEntryPoints* table)
{
    if (!table)
        return false;
    void* library = dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        library = dlopen("libopenal.so", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    *table = OpenALEntryPoints();
    // Stored before the lookups, because the macro's failure path calls UnloadOpenALEntryPoints,
    // which closes the library through this field.
    table->library = library;
#define VEXAL_LOOK_UP(name, type)                                                     \
    table->name = reinterpret_cast<type>(dlsym(library, #name));                      \
    if (!table->name) {                                                               \
        std::fprintf(stderr, "Failed to retrieve '%s' function address\n", #name);    \
        UnloadOpenALEntryPoints(table);                                               \
        return false;                                                                 \
    }
    VEXAL_OPENAL_ENTRY_POINTS(VEXAL_LOOK_UP)
#undef VEXAL_LOOK_UP
    return true;
}

void UnloadOpenALEntryPoints(OpenALEntryPoints* table)
{
    if (!table)
        return;
    if (table->library)
        dlclose(table->library);
    *table = OpenALEntryPoints();
}

bool LoadEfxFunctions()
{
    // Clearing first keeps pointers from an earlier device from surviving the early returns below.
    ClearEfxFunctions();
    const OpenALEntryPoints& al = g_OpenAL;
    if (!al.alcGetCurrentContext || !al.alGetProcAddress)
        return false;
    ALCcontext* context = al.alcGetCurrentContext();
    ALCdevice* device = context ? al.alcGetContextsDevice(context) : nullptr;
    if (!device || !al.alcIsExtensionPresent(device, "ALC_EXT_EFX"))
        return false;
    bool all = true;
// A miss does not end the lookups; it only turns `all` false, and the whole table is cleared
// afterwards.
#define VEXAL_LOOK_UP(name, type)                                                     \
    g_OpenALEfx.name = reinterpret_cast<type>(al.alGetProcAddress(#name));           \
    all = all && g_OpenALEfx.name != nullptr;
    VEXAL_OPENAL_EFX_ENTRY_POINTS(VEXAL_LOOK_UP)
#undef VEXAL_LOOK_UP
    if (!all)
        ClearEfxFunctions();
    return all;
}

void ClearEfxFunctions() { g_OpenALEfx = OpenALEfxEntryPoints(); }
