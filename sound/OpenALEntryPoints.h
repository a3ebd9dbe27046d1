// OpenAL is loaded at run time ("libopenal.so.1", then "libopenal.so") into
// tables of function pointers; the game never links the library. One table
// is process-wide and serves all playback while the sound system runs; the
// device enumeration loads a table of its own (or is handed one in tests).
// The EFX functions are looked up through alGetProcAddress once a context is
// current. This module only loads and clears tables; it opens no device.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

// The 65 core entry points, in table order.
#define VEXAL_OPENAL_ENTRY_POINTS(X) \
    X(alEnable, LPALENABLE) X(alDisable, LPALDISABLE) X(alIsEnabled, LPALISENABLED) \
    X(alGetBoolean, LPALGETBOOLEAN) X(alGetInteger, LPALGETINTEGER) X(alGetFloat, LPALGETFLOAT) \
    X(alGetDouble, LPALGETDOUBLE) X(alGetBooleanv, LPALGETBOOLEANV) X(alGetIntegerv, LPALGETINTEGERV) \
    X(alGetFloatv, LPALGETFLOATV) X(alGetDoublev, LPALGETDOUBLEV) X(alGetString, LPALGETSTRING) \
    X(alGetError, LPALGETERROR) X(alIsExtensionPresent, LPALISEXTENSIONPRESENT) \
    X(alGetProcAddress, LPALGETPROCADDRESS) X(alGetEnumValue, LPALGETENUMVALUE) \
    X(alListeneri, LPALLISTENERI) X(alListenerf, LPALLISTENERF) X(alListener3f, LPALLISTENER3F) \
    X(alListenerfv, LPALLISTENERFV) X(alGetListeneri, LPALGETLISTENERI) X(alGetListenerf, LPALGETLISTENERF) \
    X(alGetListener3f, LPALGETLISTENER3F) X(alGetListenerfv, LPALGETLISTENERFV) \
    X(alGenSources, LPALGENSOURCES) X(alDeleteSources, LPALDELETESOURCES) X(alIsSource, LPALISSOURCE) \
    X(alSourcei, LPALSOURCEI) X(alSourcef, LPALSOURCEF) X(alSource3f, LPALSOURCE3F) \
    X(alSourcefv, LPALSOURCEFV) X(alGetSourcei, LPALGETSOURCEI) X(alGetSourcef, LPALGETSOURCEF) \
    X(alGetSourcefv, LPALGETSOURCEFV) X(alSourcePlayv, LPALSOURCEPLAYV) X(alSourceStopv, LPALSOURCESTOPV) \
    X(alSourcePlay, LPALSOURCEPLAY) X(alSourcePause, LPALSOURCEPAUSE) X(alSourceStop, LPALSOURCESTOP) \
    X(alGenBuffers, LPALGENBUFFERS) X(alDeleteBuffers, LPALDELETEBUFFERS) X(alIsBuffer, LPALISBUFFER) \
    X(alBufferData, LPALBUFFERDATA) X(alGetBufferi, LPALGETBUFFERI) X(alGetBufferf, LPALGETBUFFERF) \
    X(alSourceQueueBuffers, LPALSOURCEQUEUEBUFFERS) X(alSourceUnqueueBuffers, LPALSOURCEUNQUEUEBUFFERS) \
    X(alDistanceModel, LPALDISTANCEMODEL) X(alDopplerFactor, LPALDOPPLERFACTOR) \
    X(alDopplerVelocity, LPALDOPPLERVELOCITY) \
    X(alcGetString, LPALCGETSTRING) X(alcGetIntegerv, LPALCGETINTEGERV) X(alcOpenDevice, LPALCOPENDEVICE) \
    X(alcCloseDevice, LPALCCLOSEDEVICE) X(alcCreateContext, LPALCCREATECONTEXT) \
    X(alcMakeContextCurrent, LPALCMAKECONTEXTCURRENT) X(alcProcessContext, LPALCPROCESSCONTEXT) \
    X(alcGetCurrentContext, LPALCGETCURRENTCONTEXT) X(alcGetContextsDevice, LPALCGETCONTEXTSDEVICE) \
    X(alcSuspendContext, LPALCSUSPENDCONTEXT) X(alcDestroyContext, LPALCDESTROYCONTEXT) \
    X(alcGetError, LPALCGETERROR) X(alcIsExtensionPresent, LPALCISEXTENSIONPRESENT) \
    X(alcGetProcAddress, LPALCGETPROCADDRESS) X(alcGetEnumValue, LPALCGETENUMVALUE)

// The 33 EFX entry points, in lookup order.
#define VEXAL_OPENAL_EFX_ENTRY_POINTS(X) \
    X(alGenEffects, LPALGENEFFECTS) X(alDeleteEffects, LPALDELETEEFFECTS) X(alIsEffect, LPALISEFFECT) \
    X(alEffecti, LPALEFFECTI) X(alEffectiv, LPALEFFECTIV) X(alEffectf, LPALEFFECTF) X(alEffectfv, LPALEFFECTFV) \
    X(alGetEffecti, LPALGETEFFECTI) X(alGetEffectiv, LPALGETEFFECTIV) X(alGetEffectf, LPALGETEFFECTF) \
    X(alGetEffectfv, LPALGETEFFECTFV) X(alGenFilters, LPALGENFILTERS) X(alDeleteFilters, LPALDELETEFILTERS) \
    X(alIsFilter, LPALISFILTER) X(alFilteri, LPALFILTERI) X(alFilteriv, LPALFILTERIV) X(alFilterf, LPALFILTERF) \
    X(alFilterfv, LPALFILTERFV) X(alGetFilteri, LPALGETFILTERI) X(alGetFilteriv, LPALGETFILTERIV) \
    X(alGetFilterf, LPALGETFILTERF) X(alGetFilterfv, LPALGETFILTERFV) \
    X(alGenAuxiliaryEffectSlots, LPALGENAUXILIARYEFFECTSLOTS) \
    X(alDeleteAuxiliaryEffectSlots, LPALDELETEAUXILIARYEFFECTSLOTS) \
    X(alIsAuxiliaryEffectSlot, LPALISAUXILIARYEFFECTSLOT) X(alAuxiliaryEffectSloti, LPALAUXILIARYEFFECTSLOTI) \
    X(alAuxiliaryEffectSlotiv, LPALAUXILIARYEFFECTSLOTIV) X(alAuxiliaryEffectSlotf, LPALAUXILIARYEFFECTSLOTF) \
    X(alAuxiliaryEffectSlotfv, LPALAUXILIARYEFFECTSLOTFV) \
    X(alGetAuxiliaryEffectSloti, LPALGETAUXILIARYEFFECTSLOTI) \
    X(alGetAuxiliaryEffectSlotiv, LPALGETAUXILIARYEFFECTSLOTIV) \
    X(alGetAuxiliaryEffectSlotf, LPALGETAUXILIARYEFFECTSLOTF) \
    X(alGetAuxiliaryEffectSlotfv, LPALGETAUXILIARYEFFECTSLOTFV)

#define VEXAL_OPENAL_MEMBER(name, type) type name = nullptr;

struct OpenALEntryPoints {
    VEXAL_OPENAL_ENTRY_POINTS(VEXAL_OPENAL_MEMBER)
    void* library = nullptr;  // the loaded library, null for a table filled by hand
};

struct OpenALEfxEntryPoints {
    VEXAL_OPENAL_EFX_ENTRY_POINTS(VEXAL_OPENAL_MEMBER)
};

#undef VEXAL_OPENAL_MEMBER

// Loads the library (its handle goes into the table) and looks every entry
// point up in order. A missing library fails quietly; a missing entry point
// writes "Failed to retrieve '<name>' function address" to standard error and
// fails. On failure the table is left empty and the library released.
bool LoadOpenALEntryPoints(OpenALEntryPoints* table);
// Releases the table's library and clears every pointer.
void UnloadOpenALEntryPoints(OpenALEntryPoints* table);

// The table every playback call goes through; empty while no device is open.
extern OpenALEntryPoints g_OpenAL;
// EFX on the current context's device, when "ALC_EXT_EFX" is present and all
// 33 functions are found; otherwise the pointers stay null.
extern OpenALEfxEntryPoints g_OpenALEfx;
bool LoadEfxFunctions();
void ClearEfxFunctions();
