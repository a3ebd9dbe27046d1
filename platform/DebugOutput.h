// Debugger output: standard error.
#pragma once

namespace Platform {
void DebugOutput(const wchar_t* text);
void DebugOutputUTF8(const char* text);
}  // namespace Platform
