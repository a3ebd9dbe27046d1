// xdg-open through a double fork: the browser is detached from the game and
// leaves no zombie behind.
#include "platform/LaunchUrl.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Platform {

namespace {
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower((unsigned char)text[i]) != prefix[i])
            return false;
    return true;
}
}  // namespace

bool IsWebAddress(const std::string& url)
{
    if (url.size() > 2048)
        return false;
    size_t schemeLength;
    if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else
        return false;
    if (url.size() == schemeLength)
        return false;
    for (unsigned char c : url)
        if (c <= 32 || c == 127)
            return false;
    return true;
}

LaunchUrlResult LaunchUrl(const std::string& url)
{
    if (!IsWebAddress(url))
        return LAUNCH_REFUSED;
    pid_t child = fork();
    if (child < 0)
        return LAUNCH_FAILED;
    if (child == 0)
    {
        // Intermediate child: start the opener and leave at once, so that the
        // opener is adopted by init and never becomes our zombie.
        pid_t opener = fork();
        if (opener == 0)
        {
            setsid();
            int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                if (devNull > STDERR_FILENO)
                    close(devNull);
            }
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? LAUNCH_STARTED : LAUNCH_FAILED;
}

}  // namespace Platform
