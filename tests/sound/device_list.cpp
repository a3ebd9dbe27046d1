// Choosing the audio device: a device list over fake ALC functions (listed
// names, the devices they open, the default), the real start-up on
// openal-soft's null output, and a start-up whose low-pass filter cannot be
// made, which keeps its sound.
#include "SoundTestUtil.h"

#include "app/GameState.h"
#include "app/Lifecycle.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>

using namespace soundtest;

namespace {

// --- a fake ALC: listed names, each opening a device with its own name -------

struct FakeDevice {
    // What FakeGetString reports for the open device. It can differ from the listed name the
    // device was opened by.
    std::string name;
};

// One test's scripted driver and the record of what was asked of it. The ALC functions are plain
// function pointers without a user argument, so they reach it through the global pointer below.
struct FakeAlc {
    std::string listed;                       // NUL-separated, ended by an empty name
    std::string defaultName;
    std::map<std::string, std::string> own;   // listed name -> device specifier; missing: fails to open
    bool enumeration = true;
    int sourceLimit = 256;                    // alGenSources fails past this many
    // Refuses a delete of several names as a whole, while deletes of a single name still work.
    bool batchDeleteFails = false;
    // Recorded.
    std::vector<std::string> opened;
    // Compared at the end: equal sets mean that each source made was deleted and no other name
    // was.
    std::set<ALuint> generated, deleted;
    // Names start at 1 and are never reused, so a set can hold every one handed out.
    ALuint nextSource = 1;
    ALenum error = AL_NO_ERROR;
    // Measured against sourceLimit, so deleting sources makes room for new ones.
    int liveSources = 0;
    // Devices opened and not closed yet; owned here, so a test that never
    // closes one leaks nothing.
    std::vector<std::unique_ptr<FakeDevice>> devices;
};
// Must point to a living FakeAlc while the fakes are in use; only FakeClose accepts null here.
FakeAlc* fake = nullptr;
// Only has to be non-null; the fakes never read through it.
ALCcontext* const kContext = reinterpret_cast<ALCcontext*>(0x1);

// Enumeration is a question put without a device. EFX is reported as present with or without one.
ALCboolean FakeIsExtension(ALCdevice* device, const ALCchar* name)
{
    if (!device && std::strcmp(name, "ALC_ENUMERATION_EXT") == 0)
        return fake->enumeration;
    return std::strcmp(name, "ALC_EXT_EFX") == 0;
}
// The pointers lead into strings of the FakeAlc or of the open device, so they last only as long
// as those stay unchanged.
const ALCchar* FakeGetString(ALCdevice* device, ALCenum what)
{
    if (!device && what == ALC_DEVICE_SPECIFIER)
        return fake->listed.c_str();
    if (!device && what == ALC_DEFAULT_DEVICE_SPECIFIER)
        return fake->defaultName.c_str();
    return device ? reinterpret_cast<FakeDevice*>(device)->name.c_str() : "";
}
ALCdevice* FakeOpen(const ALCchar* name)
{
    std::string key = name ? name : "";
    // Listed names open their device; a device's own name opens it too.
    for (const auto& entry : fake->own)
        if (entry.first == key || entry.second == key) {
            // Records the name asked for, not the specifier. Opening "Speakers (alias)" is noted
            // as such, though the device then calls itself "Speakers".
            fake->opened.push_back(key);
            fake->devices.emplace_back(new FakeDevice{entry.second});
            // The handle is the address of the heap object, which stays put when the vector grows.
            return reinterpret_cast<ALCdevice*>(fake->devices.back().get());
        }
    return nullptr;
}
ALCboolean FakeClose(ALCdevice* device)
{
    // A device still held after its test has cleared the pointer can be closed without touching a
    // FakeAlc that is gone.
    if (!fake)
        return ALC_FALSE;
    auto& open = fake->devices;
    for (auto it = open.begin(); it != open.end(); ++it)
        if (reinterpret_cast<ALCdevice*>(it->get()) == device) {
            open.erase(it);
            return ALC_TRUE;
        }
    return ALC_FALSE;
}
ALCcontext* FakeCreateContext(ALCdevice*, const ALCint*) { return kContext; }
ALCboolean FakeMakeCurrent(ALCcontext*) { return ALC_TRUE; }
void FakeDestroyContext(ALCcontext*) {}
void FakeGetIntegerv(ALCdevice*, ALCenum what, ALCsizei, ALCint* value) { *value = what == ALC_MAJOR_VERSION ? 1 : 1; }
ALboolean FakeAlIsExtension(const ALchar*) { return AL_FALSE; }
// Reading the error clears it, as in OpenAL, so one failure is not seen by two checks.
ALenum FakeGetError()
{
    ALenum e = fake->error;
    fake->error = AL_NO_ERROR;
    return e;
}
void FakeGenSources(ALsizei n, ALuint* out)
{
    for (ALsizei i = 0; i < n; ++i) {
        // With a limit of 40 the 41st live source is refused, with a limit of 0 the very first.
        // Names given out earlier in the same call stay live.
        if (fake->liveSources >= fake->sourceLimit) {
            fake->error = AL_OUT_OF_MEMORY;
            return;   // the name is left as it was
        }
        out[i] = fake->nextSource++;
        fake->generated.insert(out[i]);
        ++fake->liveSources;
    }
}
void FakeDeleteSources(ALsizei n, const ALuint* names)
{
    // Nothing is deleted in this case, so a caller has to go through the names one at a time to
    // free them.
    if (n > 1 && fake->batchDeleteFails) {
        fake->error = AL_INVALID_NAME;
        return;
    }
    for (ALsizei i = 0; i < n; ++i) {
        fake->deleted.insert(names[i]);
        --fake->liveSources;
    }
}

// Only the functions assigned here are faked, so code run on this table can rely on no others.
OpenALEntryPoints FakeTable()
{
    OpenALEntryPoints t;
    t.alcIsExtensionPresent = FakeIsExtension;
    t.alcGetString = FakeGetString;
    t.alcOpenDevice = FakeOpen;
    t.alcCloseDevice = FakeClose;
    t.alcCreateContext = FakeCreateContext;
    t.alcMakeContextCurrent = FakeMakeCurrent;
    t.alcDestroyContext = FakeDestroyContext;
    t.alcGetIntegerv = FakeGetIntegerv;
    t.alIsExtensionPresent = FakeAlIsExtension;
    t.alGetError = FakeGetError;
    t.alGenSources = FakeGenSources;
    t.alDeleteSources = FakeDeleteSources;
    return t;
}

// {"A", "B"} becomes A, NUL, B, NUL, NUL. The std::string keeps the inner NULs, which a plain C
// string copy would cut at the first.
std::string Listed(std::initializer_list<const char*> names)
{
    std::string s;
    for (const char* n : names)
        s.append(n).push_back('\0');
    s.push_back('\0');
    return s;
}

// A driver's listing, and what should come of it: records holds the names the list should keep, in
// order, and opened the name the last open should ask for.
struct ChoiceCase {
    const char* what;
    std::string listed;
    const char* defaultName;
    std::map<std::string, std::string> own;
    std::vector<std::string> records;
    const char* marked;   // the record logged "(DEFAULT)", "" for none
    const char* opened;
};

TEST(DeviceList, RecordsTheDefaultAndWhatIsOpened)
{
    // In the second case the alias opens "Speakers" again and gets no record, so HDMI is third in
    // the listing but second in the records, and the mark has to follow it there. In the third,
    // "Default sink" opens "Speakers", so that record carries the mark. In the last, "Broken" has
    // no device, so nothing is marked and HDMI, the last record, is opened.
    const ChoiceCase cases[] = {
        {"the default is opened, not the last device", Listed({"Speakers", "HDMI", "USB"}), "Speakers",
         {{"Speakers", "Speakers"}, {"HDMI", "HDMI"}, {"USB", "USB"}}, {"Speakers", "HDMI", "USB"}, "Speakers", "Speakers"},
        {"two names of one device give one record; a skipped name moves no mark",
         Listed({"Speakers", "Speakers (alias)", "HDMI", "USB"}), "HDMI",
         {{"Speakers", "Speakers"}, {"Speakers (alias)", "Speakers"}, {"HDMI", "HDMI"}, {"USB", "USB"}},
         {"Speakers", "HDMI", "USB"}, "HDMI", "HDMI"},
        {"the default as a second name of a listed device", Listed({"Speakers", "HDMI", "Default sink"}),
         "Default sink", {{"Speakers", "Speakers"}, {"HDMI", "HDMI"}, {"Default sink", "Speakers"}},
         {"Speakers", "HDMI"}, "Speakers", "Speakers"},
        {"a default that cannot be opened: the last device", Listed({"Speakers", "Broken", "HDMI"}), "Broken",
         {{"Speakers", "Speakers"}, {"HDMI", "HDMI"}}, {"Speakers", "HDMI"}, "", "HDMI"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAlc alc;
        alc.listed = c.listed;
        alc.defaultName = c.defaultName;
        alc.own = c.own;
        fake = &alc;
        OpenALEntryPoints table = FakeTable();
        {
            // Lives in a scope of its own, so it is gone before the opening below is recorded.
            COpenALDeviceList list(&table);
            std::vector<std::string> names;
            for (int i = 0; i < list.GetNumDevices(); ++i)
                names.push_back(list.GetDeviceName(i));
            EXPECT_EQ(names, c.records);
            // An index one past the last record gives null.
            EXPECT_EQ(list.GetDeviceName(list.GetNumDevices()), nullptr);
            EXPECT_EQ(list.GetDevice(0)->sourceCount, 256);
        }
        // Forgets the names opened while the list was built. Choosing a device may open several
        // again, so the check below looks at the last one.
        alc.opened.clear();
        LogWatch log;
        ASSERT_TRUE(OpenOpenALDevice(table, &table));
        std::wstring text = log.Since();
        ASSERT_FALSE(alc.opened.empty());
        EXPECT_EQ(alc.opened.back(), c.opened);
        EXPECT_NE(text.find(L"Using and opening \"" + std::wstring(CString::FromUTF8(c.opened).c_str()) + L"\"..."),
                  std::wstring::npos)
            << text;
        // An empty marked string starts with NUL, which means that no line may carry the mark.
        EXPECT_EQ(Count(text, L"(DEFAULT)"), c.marked[0] ? 1 : 0) << text;
        if (c.marked[0]) {
            EXPECT_NE(text.find(CString::FromUTF8(c.marked).c_str() + std::wstring(L" (DEFAULT)")), std::wstring::npos)
                << text;
        }
    }
    // The FakeAlc objects of the loop no longer exist, so the pointer must not outlive them.
    fake = nullptr;
}

TEST(DeviceList, NoEnumerationOrNoDeviceMeansNoDevices)
{
    FakeAlc alc;
    alc.listed = Listed({"Speakers"});
    alc.own = {{"Speakers", "Speakers"}};
    // The device could be opened, but without the enumeration extension its name can't be listed.
    alc.enumeration = false;
    fake = &alc;
    OpenALEntryPoints table = FakeTable();
    LogWatch log;
    EXPECT_FALSE(OpenOpenALDevice(table, &table));
    alc.enumeration = true;
    // Now the name is listed but opens nothing. Both ways log the same line, hence the count of 2.
    alc.own.clear();
    EXPECT_FALSE(OpenOpenALDevice(table, &table));
    EXPECT_EQ(Count(log.Since(), L"Found no devices"), 2);
    fake = nullptr;
}

TEST(DeviceList, CountsSourcesAndDeletesOnlyThoseItMade)
{
    struct Case {
        int limit;
        bool batchDeleteFails;
    };
    // With 40 and a failing batch delete, 40 sources are made, the joint delete is refused and
    // single deletes must bring the live count to 0. With 0 the first request fails and leaves its
    // name unset, so that name must be neither counted nor deleted.
    for (Case c : {Case{256, false}, Case{40, false}, Case{40, true}, Case{0, false}}) {
        SCOPED_TRACE(testing::Message() << c.limit << (c.batchDeleteFails ? " one by one" : ""));
        FakeAlc alc;
        alc.listed = Listed({"Speakers"});
        alc.own = {{"Speakers", "Speakers"}};
        alc.sourceLimit = c.limit;
        alc.batchDeleteFails = c.batchDeleteFails;
        fake = &alc;
        OpenALEntryPoints table = FakeTable();
        // Declared after alc and so destroyed before it, while the fakes can still reach their
        // data.
        COpenALDeviceList list(&table);
        ASSERT_EQ(list.GetNumDevices(), 1);
        EXPECT_EQ(list.GetDevice(0)->sourceCount, c.limit);
        // Fails both for a source left behind and for a deleted name that was never made.
        EXPECT_EQ(alc.deleted, alc.generated);
        EXPECT_EQ(alc.liveSources, 0);
    }
    fake = nullptr;
}

// --- the real library on its null output ----------------------------------------

TEST(DeviceStartUp, OpensThePoolAndTheLowPassFilter)
{
    // The system is local, but the source pool, the filter and the entry points it sets up are
    // global, so the test releases them itself.
    SoundSystem sound;
    LogWatch log;
    ASSERT_TRUE(sound.InitOpenAL());
    std::wstring text = log.Since();
    const wchar_t* order[] = {L"Initializing OpenAL", L"Getting OpenAL device list", L"Found 1 devices:",
                              L"(DEFAULT)", L"Using and opening", L"Creating OpenAL context",
                              L"ALFWInitOpenAL opened device"};
    size_t at = 0;
    for (const wchar_t* line : order) {
        // Each search starts at the previous match, so a line logged too early is reported as
        // missing.
        at = text.find(line, at);
        ASSERT_NE(at, std::wstring::npos) << "missing: " << CString(line).ToUTF8() << "\n" << CString(text.c_str()).ToUTF8();
    }
    EXPECT_EQ(SoundPoolCount, kSoundPoolSize);
    // A set drops repeated names, so a full size shows that no two pool entries share a source.
    std::set<ALuint> names;
    for (int i = 0; i < SoundPoolCount; ++i) {
        EXPECT_TRUE(g_OpenAL.alIsSource(SoundPoolSources[i]));
        names.insert(SoundPoolSources[i]);
    }
    EXPECT_EQ(names.size(), size_t(kSoundPoolSize));
    ASSERT_NE(g_LowPassFilter, 0u);
    ALint type = 0;
    g_OpenALEfx.alGetFilteri(g_LowPassFilter, AL_FILTER_TYPE, &type);
    EXPECT_EQ(type, AL_FILTER_LOWPASS);
    EXPECT_EQ(text.find(L"WARNING"), std::wstring::npos);

    ReleaseOpenAL(sound.waves);
    // The release empties the function table, so nothing can be called through it until the next
    // start loads it again.
    EXPECT_EQ(g_OpenAL.alGetError, nullptr);
    EXPECT_EQ(SoundPoolCount, 0);
    // A second start works as the first.
    ASSERT_TRUE(sound.InitOpenAL());
    EXPECT_EQ(SoundPoolCount, kSoundPoolSize);
    ReleaseOpenAL(sound.waves);
}

// --- the real library with EFX faults ---------------------------------------------

enum class EfxFault { kNone, kGenFiltersFails, kFunctionMissing };
// Read at each function lookup, so it has to be set before the sound system starts.
EfxFault efxFault = EfxFault::kNone;
LPALGETPROCADDRESS realGetProcAddress = nullptr;
LPALGENFILTERS realGenFilters = nullptr;

// openal-soft refuses a negative count with an error, as a failing driver would.
void FailingGenFilters(ALsizei, ALuint* names) { realGenFilters(-1, names); }

void* FaultyGetProcAddress(const ALchar* name)
{
    // Null is how a lookup reports a function the library does not have.
    if (efxFault == EfxFault::kFunctionMissing && std::strcmp(name, "alGetFilterfv") == 0)
        return nullptr;
    if (efxFault == EfxFault::kGenFiltersFails && std::strcmp(name, "alGenFilters") == 0) {
        // The real function is kept first, because the replacement calls it with the bad count.
        realGenFilters = reinterpret_cast<LPALGENFILTERS>(realGetProcAddress(name));
        return reinterpret_cast<void*>(FailingGenFilters);
    }
    return realGetProcAddress(name);
}

// Loads the real library, then replaces only the lookup function. The core functions stay real;
// the faults reach whatever is looked up through the table afterwards.
bool LoadWithEfxFault(OpenALEntryPoints* table)
{
    if (!LoadOpenALEntryPoints(table))
        return false;
    realGetProcAddress = table->alGetProcAddress;
    table->alGetProcAddress = FaultyGetProcAddress;
    return true;
}

TEST(DeviceStartUp, SoundStaysOnWithoutTheLowPassFilter)
{
    // These tests don't use the SoundSystemTest fixture, so the files have to be made here.
    MakeAllSounds(0.2);
    struct Case {
        const char* what;
        EfxFault fault;
        bool filter;
        int filterErrors;   // "Error generating OpenAL filter" and what follows it
    };
    // Both faults leave the system without a filter, but only the failed creation is logged as an
    // error; a missing function passes without one.
    const Case cases[] = {
        {"the filter is made", EfxFault::kNone, true, 0},
        {"the filter cannot be made", EfxFault::kGenFiltersFails, false, 1},
        {"an EFX function is missing", EfxFault::kFunctionMissing, false, 0},
    };
    SetOpenALLoader(LoadWithEfxFault);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        efxFault = c.fault;
        CGameState* gs = GetGameState();
        gs->soundEnabled = 1;
        g_SoundSystem.currentSong = 1;
        LogWatch log;
        InitializeSoundSystem();
        std::wstring text = log.Since();
        EXPECT_TRUE(g_SoundSystem.IsInitialized());
        // Still 1: losing the filter must not switch the sound off.
        EXPECT_EQ(gs->soundEnabled, 1);
        EXPECT_EQ(SoundPoolCount, kSoundPoolSize);
        EXPECT_EQ(g_LowPassFilter != 0, c.filter);
        EXPECT_EQ(Count(text, L"Error generating OpenAL filter: err = 1"), c.filterErrors) << CString(text.c_str()).ToUTF8();
        EXPECT_EQ(Count(text, L"Sound plays without the low-pass filter"), c.filterErrors);
        EXPECT_EQ(Count(text, L"No audio device could be opened"), 0);
        EXPECT_EQ(Count(text, L"Failed to initialize OpenAL"), 0);
        // Effects and the start-up song play.
        g_SoundSystem.PlaySound(2, 1.0f, 1.0f);
        // Starts as stopped, so a query that fails can't pass for a playing source.
        ALint state = AL_STOPPED;
        g_OpenAL.alGetSourcei(SoundPoolSources[0], AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING);
        EXPECT_TRUE(g_SoundSystem.songs[1]->playing);
        // Each case needs a full restart, since the fault acts only while functions are being
        // looked up.
        g_SoundSystem.Shutdown();
        EXPECT_EQ(g_LowPassFilter, 0u);
        DeleteGameState();
    }
    // The loader and the fault are global; left in place they would reach the tests that run
    // later.
    SetOpenALLoader(nullptr);
    efxFault = EfxFault::kNone;
}

}  // namespace
