// Choosing and opening the audio device: the device list (every listed
// device probed for its name, ALC version, extensions and source count),
// the device the game opens, the pool of effect sources and the one EFX
// low-pass filter. The list runs on an entry-point table of its own, which a
// test may hand in; opening uses the process-wide table. Playback itself is
// in OpenALPlayback.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <string>
#include <vector>

#include "sound/OpenALEntryPoints.h"

struct COpenALDeviceInfo {
    std::string name;   // the device's own specifier
    int majorVersion = 0;
    int minorVersion = 0;
    int sourceCount = 0;
    std::vector<std::string> extensions;  // those found present
    bool selected = false;
};

class COpenALDeviceList {
public:
    // Loads its own table, or works on the one given (a copy; never unloaded).
    explicit COpenALDeviceList(const OpenALEntryPoints* table = nullptr);
    ~COpenALDeviceList();

    int GetNumDevices() const { return int(devices.size()); }
    const char* GetDeviceName(int index) const;
    const COpenALDeviceInfo* GetDevice(int index) const;
    // The record of the device OpenAL names as its default, -1 when that
    // device gave no record of its own.
    int GetDefaultIndex() const { return defaultIndex; }
    void ResetFilters();
    // Sources the current context can make, up to 256.
    int GetMaxNumSources();

private:
    OpenALEntryPoints al;
    bool ownsTable = false;
    std::vector<COpenALDeviceInfo> devices;
    int defaultIndex = 0;
    int filterIndex = 0;
};

// The record to open: the default device, else the last record.
int ChooseOpenALDevice(const COpenALDeviceList& list);

// Lists the devices, opens the chosen one with `al` and makes a context on
// it current. listTable, when given, is the table the list runs on.
bool OpenOpenALDevice(const OpenALEntryPoints& al, const OpenALEntryPoints* listTable = nullptr);

// What fills the process-wide table when the sound starts; null (the
// default) loads the library. A test registers its own to stand in for parts
// of OpenAL.
using OpenALLoader = bool (*)(OpenALEntryPoints* table);
void SetOpenALLoader(OpenALLoader loader);

// An empty table of wave-file slots that lives while the sound system runs;
// the game loads no wave files into it.
struct CWaves {
    struct Slot {
        std::vector<unsigned char> data;
        void* file = nullptr;
    };
    std::vector<Slot> slots = std::vector<Slot>(1024);
};

// The pool of effect sources and the filter, process-wide.
constexpr int kSoundPoolSize = 100;
extern ALuint SoundPoolSources[kSoundPoolSize];
extern int SoundPoolCount;        // sources actually generated
extern ALuint g_LowPassFilter;    // 0 without EFX

// Everything the start-up made, released in reverse: pool sources (stopped
// and detached first), filter, context, device, the wave table and the
// process-wide entry points.
void ReleaseOpenAL(CWaves*& waves);
