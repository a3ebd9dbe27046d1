// Opens a web address in the user's browser through xdg-open. Only http://
// and https:// addresses are accepted; the address is passed as the one
// argument of xdg-open (fork and exec, never a shell), so no text of it is
// ever interpreted.
#pragma once

#include <string>

namespace Platform {

enum LaunchUrlResult { LAUNCH_STARTED, LAUNCH_REFUSED, LAUNCH_FAILED };

// True for an http:// or https:// address (scheme in any case) of at most
// 2048 bytes without blanks or control characters.
bool IsWebAddress(const std::string& utf8Url);

// Starts "xdg-open <url>" detached and does not wait for the browser.
LaunchUrlResult LaunchUrl(const std::string& utf8Url);

}  // namespace Platform
