// Debugger output goes to standard error.
#include "platform/DebugOutput.h"

#include <stdio.h>

#include "core/CString.h"

namespace Platform {

void DebugOutputUTF8(const char* text) {
    if (!text) return;
    fputs(text, stderr);
    fflush(stderr);
}

void DebugOutput(const wchar_t* text) {
    if (!text) return;
    DebugOutputUTF8(CString(text).ToUTF8().c_str());
}

}  // namespace Platform
