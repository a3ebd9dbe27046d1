// High-resolution ticks, frame statistics and dates.
#include "core/Timer.h"

#include <ctime>

#include "core/Log.h"
#include "platform/Clock.h"

// A failed read is logged and yields 0, so the caller always gets a defined stamp.
void CHiResTimer::GetTicks(TickStamp& stamp) {
    int64_t t = 0;
    if (!Platform::QueryCounter(t)) {
        CLog::Printf(L"QPC failed!");
        t = 0;
    }
    stamp = t;
}

TickStamp CHiResTimer::GetFrequency() {
    static TickStamp frequency = 0;
    if (frequency == 0) {
        frequency = Platform::CounterFrequency();
        // Keeps the division in TicksToMilliseconds valid when no frequency is available.
        if (frequency <= 0) frequency = 1;
    }
    return frequency;
}

// The difference of two back-to-back reads, taken on the first call and kept for the rest of the
// run.
TickStamp CHiResTimer::GetOverhead() {
    static bool measured = false;
    static TickStamp overhead = 0;
    if (!measured) {
        TickStamp a, b;
        GetTicks(a);
        GetTicks(b);
        overhead = b - a;
        measured = true;
    }
    return overhead;
}

// Takes a duration, not a stamp, and removes the cost of one read first. At 1,000,000 ticks per
// second with overhead 10, 5010 ticks give 5 ms. A duration shorter than the overhead comes out
// negative.
double CHiResTimer::TicksToMilliseconds(TickStamp ticks) {
    return (double)(ticks - GetOverhead()) * 1000.0 / (double)GetFrequency();
}

void CHiResTimer::Elapsed(TickStamp& stamp) {
    TickStamp now;
    GetTicks(now);
    stamp = now - stamp;
}

TickStamp CHiResTimer::ElapsedSince(TickStamp start) {
    TickStamp now;
    GetTicks(now);
    return now - start;
}

void ClearTickStamp(TickStamp& stamp) { stamp = 0; }

CFrameStats& CFrameStats::Get() {
    static CFrameStats stats;
    return stats;
}

void CFrameStats::AddSample(TickStamp ticks) {
    // count starts at -1, so the first sample only raises it to 0 and the second one seeds the
    // extremes afresh. The first sample therefore counts in total but not in minimum or maximum.
    if (count == 0) {
        minimum = ticks;
        maximum = ticks;
    }
    ++count;
    total += ticks;
    if (ticks < minimum) minimum = ticks;
    if (ticks > maximum) maximum = ticks;
    last = ticks;
}

TickStamp& FrameStartStamp() {
    static TickStamp stamp = 0;
    return stamp;
}

void CFrameStats::EndFrame() {
    TickStamp& start = FrameStartStamp();
    // From here the shared stamp holds a duration, so it must be set to a new start time before
    // the next call.
    CHiResTimer::Elapsed(start);
    AddSample(start);
}

// Expects fixed columns: month at 0, day at 4, year at 7. For "Sep 21 2006" the months before give
// 243, the day adds 20 and 105 years add 38351, making 38614. Null or a text under three
// characters gives 0.
int DayNumberFromDate(const wchar_t* text) {
    static const wchar_t* const months[11] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                              L"Jul", L"Aug", L"Sep", L"Oct", L"Nov"};
    // December is left out because only the months before the current one are summed.
    static const int days[11] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
    if (!text || WideLength(text) < 3) return 0;
    int month = 11;  // December unless one of the eleven matches
    for (int m = 0; m < 11; ++m) {
        CString head(text, 3);
        if (head.EqualsNoCase(months[m])) {
            month = m;
            break;
        }
    }
    int sum = 0;
    for (int m = 0; m < month; ++m) sum += days[m];
    int len = WideLength(text);
    int day = len > 4 ? WideToInt(text + 4) : 0;
    int year = len > 7 ? WideToInt(text + 7) : 0;
    int result = sum + day - 1 + (int)((double)(year - 1901) * 365.25);
    // The 365.25 factor covers leap days of past years only; this adds the current year's from
    // March on. The plain four-year rule holds from 1901 to 2099.
    if ((year - 1900) % 4 == 0 && month >= 2) result += 1;
    return result;
}

// Gives 0 for the base date, 1 for the day after and negative numbers for earlier dates.
int BuildNumberFromDate(const wchar_t* dateText) {
    return DayNumberFromDate(dateText) - DayNumberFromDate(L"Sep 21 2006");
}

int GetBuildNumber() {
    static int number = -1;
    if (number < 0) {
        // __DATE__ is fixed when this source file is compiled, so rebuilding other files alone
        // does not change the number.
        CString date(__DATE__, -1);
        number = BuildNumberFromDate(date.c_str());
    }
    return number;
}

bool GetTimeString(CString& result) {
    time_t now = time(nullptr);
    struct tm local;
    if (now == (time_t)-1 || !localtime_r(&now, &local)) return false;
    // asctime_r needs room for at least 26 bytes.
    char buffer[64];
    if (!asctime_r(&local, buffer)) return false;
    result = CString(buffer, -1);
    return !result.IsEmpty();
}
