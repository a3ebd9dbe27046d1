// The statistics file "Vexal.sta" as bytes: parsing a loaded file into the
// record, serialising the record, and the dated name of a backup copy.
// PlayerStats::Load and PlayerStats::Save do the file work around these.
#pragma once

#include <cstddef>
#include <vector>

#include "core/CString.h"
#include "progress/PlayerStats.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the statistics records are copied as little-endian bytes"
#endif

// Reads a whole file's bytes into stats (whose zones the caller has reset);
// false at the first fault that stops reading, with its warning logged.
bool ParseStats(PlayerStats& stats, const unsigned char* data, size_t size);

// The file as the writer lays it out: little-endian, version 3.
void SerializeStats(const PlayerStats& stats, std::vector<unsigned char>& out);

// Date part of a backup name from the run-time library's time text
// ("Thu Dec 17 10:11:12 2026\n" gives "Dec_17_2026_").
CString BackupDatePart(const CString& timeText);
