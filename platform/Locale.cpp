// The user's language from the locale environment.
#include "platform/Locale.h"

#include <stdlib.h>

namespace Platform {

std::string LanguageFromLocaleName(const char* name) {
    if (!name || !*name) return std::string();
    std::string s(name);
    size_t end = s.find_first_of("_.@");
    if (end != std::string::npos) s = s.substr(0, end);
    if (s.empty() || s == "C" || s == "POSIX") return std::string();
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
        if (!(c >= 'a' && c <= 'z')) return std::string();  // not a language name
    }
    if (s.size() > 8) return std::string();
    return s;
}

std::string GetUserLanguageCode() {
    // The first variable that is set decides, as the C library does.
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* v : vars) {
        const char* value = getenv(v);
        if (value && *value) {
            std::string lang = LanguageFromLocaleName(value);
            return lang.empty() ? std::string("en") : lang;
        }
    }
    return "en";
}

}  // namespace Platform
