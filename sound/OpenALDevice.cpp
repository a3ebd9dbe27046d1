// Device enumeration, the choice of device and the sound start-up.
#include "sound/OpenALDevice.h"

#include <cstring>

#include "core/CString.h"
#include "core/Log.h"
#include "sound/SoundSystem.h"
#include "sound/SourceFadeOut.h"

// Sound start-up runs in two stages. COpenALDeviceList opens the listed devices in turn, records
// what they can do and closes them again; OpenOpenALDevice then opens the chosen one and leaves
// its context current. InitOpenAL fills the process-wide entry points before this, and afterwards
// generates the source pool and the filter in that context. ReleaseOpenAL undoes all of it and
// also clears up after a start-up that failed halfway, for which it relies on SoundPoolCount
// covering just the sources made.
ALuint SoundPoolSources[kSoundPoolSize] = {};
int SoundPoolCount = 0;
ALuint g_LowPassFilter = 0;

namespace {

OpenALLoader openALLoader = nullptr;

CString Wide(const char* narrow)
{
    return CString::FromUTF8(narrow ? narrow : "");
}

}  // namespace

COpenALDeviceList::COpenALDeviceList(const OpenALEntryPoints* table)
{
    if (table) {
        al = *table;
        al.library = nullptr;
    } else {
        ownsTable = true;
        if (!LoadOpenALEntryPoints(&al))
            return;
    }
    if (!al.alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT"))
        return;
    const char* names = al.alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    const char* defaultName = al.alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    std::string defaultDevice;   // the default's own specifier, once probed
    bool defaultProbed = false;
    // The names form one block, each ended by a zero byte and the last followed by an empty
    // string. For "A" and "B" the loop steps 2 bytes to "B", 2 more to the empty name, and stops.
    for (const char* name = names; name && *name; name += std::strlen(name) + 1) {
        bool isDefault = defaultName && std::strcmp(name, defaultName) == 0;
        ALCdevice* device = al.alcOpenDevice(name);
        if (!device)
            continue;
        if (ALCcontext* context = al.alcCreateContext(device, nullptr)) {
            // The AL extension queries and the source count below work on the current context, so
            // this has to come before them.
            al.alcMakeContextCurrent(context);
            const char* own = al.alcGetString(device, ALC_DEVICE_SPECIFIER);
            std::string ownName = own ? own : "";
            if (isDefault && !defaultProbed) {
                defaultDevice = ownName;
                defaultProbed = true;
            }
            // Two listed names may open the same device; the second then reports the same
            // specifier and adds no record.
            bool known = false;
            for (const COpenALDeviceInfo& d : devices)
                known = known || d.name == ownName;
            if (!ownName.empty() && !known) {
                COpenALDeviceInfo info;
                info.name = ownName;
                al.alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &info.majorVersion);
                al.alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &info.minorVersion);
                for (const char* ext : {"ALC_EXT_CAPTURE", "ALC_EXT_EFX"})
                    if (al.alcIsExtensionPresent(device, ext))
                        info.extensions.push_back(ext);
                for (const char* ext : {"AL_EXT_OFFSET", "AL_EXT_LINEAR_DISTANCE", "AL_EXT_EXPONENT_DISTANCE",
                                        "EAX2.0", "EAX3.0", "EAX4.0", "EAX5.0", "EAX-RAM"})
                    if (al.alIsExtensionPresent(ext))
                        info.extensions.push_back(ext);
                info.sourceCount = GetMaxNumSources();
                devices.push_back(info);
            }
            // The context is detached before it is destroyed, and destroyed before the device is
            // closed, because alcCloseDevice fails on a device that still has a context.
            al.alcMakeContextCurrent(nullptr);
            al.alcDestroyContext(context);
        }
        al.alcCloseDevice(device);
    }
    // The default is found by name, so a skipped duplicate before it cannot
    // move the mark onto another device.
    defaultIndex = -1;
    // A default that could not be probed leaves the index at -1, and so does one with an empty
    // specifier, which gets no record.
    for (int i = 0; defaultProbed && i < int(devices.size()); ++i)
        if (devices[i].name == defaultDevice)
            defaultIndex = i;
    ResetFilters();
}

COpenALDeviceList::~COpenALDeviceList()
{
    if (ownsTable)
        UnloadOpenALEntryPoints(&al);
}

const char* COpenALDeviceList::GetDeviceName(int index) const
{
    return index >= 0 && index < int(devices.size()) ? devices[index].name.c_str() : nullptr;
}

const COpenALDeviceInfo* COpenALDeviceList::GetDevice(int index) const
{
    return index >= 0 && index < int(devices.size()) ? &devices[index] : nullptr;
}

void COpenALDeviceList::ResetFilters()
{
    for (COpenALDeviceInfo& d : devices)
        d.selected = true;
    filterIndex = 0;
}

int COpenALDeviceList::GetMaxNumSources()
{
    ALuint sources[256] = {};
    int count = 0;
    // Clears any earlier error, which would otherwise be taken for a failure of the first source
    // and give a count of 0.
    al.alGetError();
    while (count < 256) {
        al.alGenSources(1, &sources[count]);
        if (al.alGetError() != AL_NO_ERROR)
            break;
        ++count;
    }
    // Only the names that were generated are deleted.
    if (count > 0) {
        al.alDeleteSources(count, sources);
        // alDeleteSources deletes nothing when one of the names is bad, so the names are then
        // tried one by one.
        if (al.alGetError() != AL_NO_ERROR)
            for (int i = 0; i < count; ++i)
                al.alDeleteSources(1, &sources[i]);
    }
    return count;
}

int ChooseOpenALDevice(const COpenALDeviceList& list)
{
    if (list.GetDefaultIndex() >= 0)
        return list.GetDefaultIndex();
    // With three records and no default the choice is index 2. An empty list would give -1, which
    // OpenOpenALDevice rules out before it asks.
    return list.GetNumDevices() - 1;
}

bool OpenOpenALDevice(const OpenALEntryPoints& al, const OpenALEntryPoints* listTable)
{
    CLog::Printf(L"Getting OpenAL device list");
    COpenALDeviceList list(listTable);
    if (list.GetNumDevices() == 0 || !al.alcOpenDevice) {
        CLog::Printf(L"Found no devices");
        return false;
    }
    CLog::Printf(L"Found %d devices:", list.GetNumDevices());
    for (int i = 0; i < list.GetNumDevices(); ++i)
        CLog::Printf(L"  Device %d. %s %s", i + 1, Wide(list.GetDeviceName(i)),
                     i == list.GetDefaultIndex() ? L"(DEFAULT)" : L"");
    const char* chosen = list.GetDeviceName(ChooseOpenALDevice(list));
    CLog::Printf(L"Using and opening \"%s\"...", Wide(chosen));
    ALCdevice* device = al.alcOpenDevice(chosen);
    if (!device) {
        CLog::Printf(L"ALFWInitOpenAL failed to open device");
        return false;
    }
    CLog::Printf(L"Creating OpenAL context");
    ALCcontext* context = al.alcCreateContext(device, nullptr);
    if (!context) {
        CLog::Printf(L"ALFWInitOpenAL failed to create context. Closing device.");
        al.alcCloseDevice(device);
        return false;
    }
    CLog::Printf(L"ALFWInitOpenAL opened device \"%s\"", Wide(al.alcGetString(device, ALC_DEVICE_SPECIFIER)));
    al.alcMakeContextCurrent(context);
    // Stays 0 when the table has no alcGetIntegerv, and that 0 is what SetSourceFadeOutTime then
    // gets.
    ALCint updates = 0;
    if (al.alcGetIntegerv)
        al.alcGetIntegerv(device, ALC_REFRESH, 1, &updates);
    SetSourceFadeOutTime(updates);
    return true;
}

void SetOpenALLoader(OpenALLoader loader) { openALLoader = loader; }

bool SoundSystem::InitOpenAL()
{
    CLog::Printf(L"Initializing OpenAL");
    // A repeated start replaces the wave table instead of leaking the earlier one; deleting null
    // does nothing.
    delete waves;
    waves = new CWaves;
    // Without the library the table stays empty and the device list finds
    // nothing, which is what the log then says.
    (openALLoader ? openALLoader : LoadOpenALEntryPoints)(&g_OpenAL);
    bool opened = OpenOpenALDevice(g_OpenAL);
    if (!opened) {
        CLog::Warning(L"Failed to initialize OpenAL");
        ReleaseOpenAL(waves);
        return false;
    }
    const OpenALEntryPoints& al = g_OpenAL;
    al.alGetError();
    // Counted up source by source, so that ReleaseOpenAL deletes only names that exist: a failure
    // at i = 40 leaves the count at 40, for slots 0 to 39.
    SoundPoolCount = 0;
    for (int i = 0; i < kSoundPoolSize; ++i) {
        al.alGenSources(1, &SoundPoolSources[i]);
        if (al.alGetError() != AL_NO_ERROR) {
            SoundPoolSources[i] = 0;
            CLog::Warning(L"Error generating OpenAL sources: err = %d", 1);
            ReleaseOpenAL(waves);
            return false;
        }
        ++SoundPoolCount;
    }
    if (LoadEfxFunctions()) {
        g_OpenALEfx.alGenFilters(1, &g_LowPassFilter);
        if (al.alGetError() != AL_NO_ERROR) {
            // The filter is attached to nothing: sound goes on without it.
            g_LowPassFilter = 0;
            CLog::Warning(L"Error generating OpenAL filter: err = %d", 1);
            CLog::Printf(L"Sound plays without the low-pass filter");
            return true;
        }
        if (g_OpenALEfx.alIsFilter(g_LowPassFilter)) {
            g_OpenALEfx.alFilteri(g_LowPassFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            if (al.alGetError() != AL_NO_ERROR)
                CLog::Warning(L"Error setting lowpass filter: err = %d", 1);
        }
    }
    return true;
}

void ReleaseOpenAL(CWaves*& waves)
{
    const OpenALEntryPoints& al = g_OpenAL;
    // The table is empty when the library did not load. There is then nothing to release in
    // OpenAL, and only the variables and tables further down are reset.
    if (al.alGetError) {
        for (int i = 0; i < SoundPoolCount; ++i) {
            // Stopping comes first because OpenAL refuses to change the buffer of a source that is
            // playing or paused.
            al.alSourceStop(SoundPoolSources[i]);
            al.alSourcei(SoundPoolSources[i], AL_BUFFER, 0);
        }
        if (SoundPoolCount > 0)
            al.alDeleteSources(SoundPoolCount, SoundPoolSources);
        if (g_LowPassFilter && g_OpenALEfx.alDeleteFilters)
            g_OpenALEfx.alDeleteFilters(1, &g_LowPassFilter);
        // Sources and filter are deleted before this point because they need the context current.
        // The device is asked for while the context still exists; after a failed open there may be
        // no context at all.
        if (ALCcontext* context = al.alcGetCurrentContext()) {
            ALCdevice* device = al.alcGetContextsDevice(context);
            al.alcMakeContextCurrent(nullptr);
            al.alcDestroyContext(context);
            if (device)
                al.alcCloseDevice(device);
        }
        al.alGetError();
    }
    for (ALuint& s : SoundPoolSources)
        s = 0;
    SoundPoolCount = 0;
    g_LowPassFilter = 0;
    ClearEfxFunctions();
    // al refers to this same table, so no OpenAL call may follow the unload.
    UnloadOpenALEntryPoints(&g_OpenAL);
    delete waves;
    waves = nullptr;
}
