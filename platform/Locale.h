// The user's language as an ISO 639 code, from LC_ALL, LC_MESSAGES, LANG in
// that order ("de_DE.UTF-8" gives "de"); "C", "POSIX" or none gives "en".
// The process locale is never changed.
#pragma once

#include <string>

namespace Platform {
std::string GetUserLanguageCode();
// The rule itself, for one locale text.
std::string LanguageFromLocaleName(const char* name);
}  // namespace Platform
