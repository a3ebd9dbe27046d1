// Localised texts: one table from key (ignoring case) to text, filled by a
// language file of `loc KEY "text"` console lines. A missing key shows as
// "<?KEY?>".
#pragma once

#include "core/CString.h"
#include "core/RefCount.h"

class CCommandController;

namespace Localization {
// Empties the table, registers "loc", reads the user's language and logs it.
void Init(CCommandController* controller);
void GetUserLanguage();
// Runs "Vexal-<lang>.loc", falling back to "Vexal-en.loc".
void Load();
CString UnescapeNewlines(const wchar_t* text);
// Valid until the key is defined again; a miss uses a shared buffer, so copy
// the result at once.
const wchar_t* GetString(const wchar_t* key);
const CString& GetLanguage();
void SetLanguage(const wchar_t* code);
void SetString(const wchar_t* key, const wchar_t* text);
void Clear();
}  // namespace Localization
