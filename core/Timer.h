// High-resolution ticks (the platform's monotonic counter), frame-time
// statistics and the date helpers.
#pragma once

#include <cstdint>

#include "core/CString.h"

typedef int64_t TickStamp;

class CHiResTimer {
public:
    static void GetTicks(TickStamp& stamp);
    static TickStamp GetTicks() { TickStamp t; GetTicks(t); return t; }
    static TickStamp GetFrequency();  // ticks per second, cached; 1 on failure
    static TickStamp GetOverhead();   // cost of one counter read, measured once
    static double TicksToMilliseconds(TickStamp ticks);
    static void Elapsed(TickStamp& stamp);  // stamp := now - stamp
    static TickStamp ElapsedSince(TickStamp start);
};

void ClearTickStamp(TickStamp& stamp);

class CFrameStats {
public:
    static CFrameStats& Get();
    void AddSample(TickStamp ticks);
    // Frame-start stamp := now - frame-start stamp, then AddSample with it.
    // The main loop sets the frame-start stamp for the next frame afterwards.
    void EndFrame();

    int count = -1;
    TickStamp total = 0;
    TickStamp minimum = 0;
    TickStamp maximum = 0;
    TickStamp last = 0;
};

// The frame-start stamp the main loop keeps.
TickStamp& FrameStartStamp();

// Days since 1 January 1901 of a text like "Sep 21 2006".
int DayNumberFromDate(const wchar_t* text);
// Days from "Sep 21 2006" to the build date; cached.
int GetBuildNumber();
// The same for a given build date text (what GetBuildNumber uses).
int BuildNumberFromDate(const wchar_t* dateText);
// Local time as "Www Mmm dd hh:mm:ss yyyy\n"; false when it cannot be had.
bool GetTimeString(CString& result);
