// The HTTP request queue on libcurl's multi interface and the version reply.
#include "app/VersionCheck.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>

#include "app/GameState.h"
#include "app/GameWindow.h"
#include "app/LevelFlow.h"
#include "core/Log.h"
#include "sound/SoundSystem.h"
#include "ui/MainMenu.h"
#include "ui/MenuPages.h"
#include "ui/UpdatePage.h"

const char* const kVersionBuildTag = "VELM";

namespace {

// A reserved name: nothing real is asked until the setting names a server.
std::string g_host = "http://www.vexal.invalid";
bool g_versionRequestSent = false;
int g_currentRequestId = -1;
const size_t kMaxUrlLength = 200;
// A server that never answers must not keep the transfer alive for ever.
const long kRequestTimeoutSeconds = 60;

CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }
CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }

// A decimal number as "%d" reads one (blanks, an optional sign, digits),
// refused beyond nine digits instead of overflowing.
bool ReadNumber(const char*& p, int& value)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int digits = 0;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        if (++digits > 9)
            return false;
        v = v * 10 + (*p - '0');
    }
    if (digits == 0)
        return false;
    value = int(negative ? -v : v);
    return true;
}

void ShowUpdatePrompt()
{
    CGameState* gs = GetGameState();
    gs->updatePromptShown = 1;
    BuildUpdatePage(true);
    ShowUpdatePage();
    const bool inLevel = InLevel();
    if (inLevel)
    {
        if (g_SoundSystem.IsInitialized())
            g_SoundSystem.SetConsumeLoopsPaused(true);
        gs->paused = 1;
    }
    SetMenuMode(0, inLevel);
    ShowMenuCursor();
}

}  // namespace

// --- the queue ---------------------------------------------------------------------

CHttpRequestQueue& CHttpRequestQueue::Get()
{
    static CHttpRequestQueue* queue = new CHttpRequestQueue;
    return *queue;
}

CHttpRequestQueue::CHttpRequestQueue() : multi(nullptr), requestCounter(0)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
}

int CHttpRequestQueue::StartRequest(const char* url)
{
    const int id = requestCounter++;
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy)
    {
        CLog::Warning(L"Couldn't start HTTP request %d", id);
        return id;
    }
    requests.push_back(HttpRequest{id, easy, false, url ? url : ""});
    // The entry owns the address text until the request is removed.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnVersionReply);
    curl_easy_setopt(easy, CURLOPT_URL, requests.back().url.c_str());
    // Only web addresses, no redirects; an error page is no reply.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, kRequestTimeoutSeconds);
    curl_multi_add_handle(Multi(multi), easy);
    return id;
}

void CHttpRequestQueue::MarkFinished() { MarkFinished(g_currentRequestId); }

void CHttpRequestQueue::MarkFinished(int id)
{
    for (HttpRequest& r : requests)
        if (r.id == id)
            r.finished = true;
}

void CHttpRequestQueue::Poll()
{
    for (size_t i = 0; i < requests.size();)
    {
        if (!requests[i].finished)
        {
            ++i;
            continue;
        }
        curl_multi_remove_handle(Multi(multi), Easy(requests[i].easy));
        curl_easy_cleanup(Easy(requests[i].easy));
        requests[i] = std::move(requests.back());
        requests.pop_back();
    }
    if (requests.empty())
        return;
    int running = 0;
    curl_multi_perform(Multi(multi), &running);
    // A transfer that has ended (answered, refused, failed) has nothing more
    // to give: it is removed at the next poll instead of being performed
    // every frame.
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi), &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        for (HttpRequest& r : requests)
            if (r.easy == message->easy_handle)
                r.finished = true;
    }
}

// --- the version reply ----------------------------------------------------------------

void SetVersionCheckHost(const char* host) { g_host = host ? host : ""; }
const char* GetVersionCheckHost() { return g_host.c_str(); }

bool ParseVersionReply(const char* data, size_t length, int version[3])
{
    if (!data)
        return false;
    // The chunk is counted, not terminated: a terminated copy is parsed.
    const std::string text(data, length);
    const char* p = text.c_str();
    static const char kWord[] = "version";
    if (std::strncmp(p, kWord, sizeof kWord - 1) != 0)
        return false;
    p += sizeof kWord - 1;
    int numbers[3];
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && *p++ != '.')
            return false;
        if (!ReadNumber(p, numbers[i]))
            return false;
    }
    for (int i = 0; i < 3; ++i)
        version[i] = numbers[i];
    return true;
}

bool IsNewerVersion(const int v[3])
{
    if (v[0] != kVersionMajor)
        return v[0] > kVersionMajor;
    if (v[1] != kVersionMinor)
        return v[1] > kVersionMinor;
    return v[2] > kVersionPatch;
}

size_t OnVersionReply(char* data, size_t size, size_t count, void*)
{
    CGameState* gs = GetGameState();
    const size_t bytes = size * count;
    // Only a chunk that itself holds all three numbers changes the version.
    int version[3];
    if (ParseVersionReply(data, bytes, version))
    {
        for (int i = 0; i < 3; ++i)
            gs->latestVersion[i] = version[i];
        CHttpRequestQueue::Get().MarkFinished();
        if (IsNewerVersion(version))
            gs->newerVersionFound = 1;
    }
    if (gs->newerVersionFound)
        ShowUpdatePrompt();
    return bytes;
}

bool StartVersionCheck()
{
    g_versionRequestSent = true;  // once per run, whatever comes of it
    char url[kMaxUrlLength + 1];
    const int n = std::snprintf(url, sizeof url, "%s/version/VersionCheck.pl?build=%s&version=%d.%d.%d",
                                g_host.c_str(), kVersionBuildTag, int(kVersionMajor), int(kVersionMinor),
                                int(kVersionPatch));
    if (n < 0 || size_t(n) > kMaxUrlLength)
    {
        CLog::Warning(L"Version check address longer than %d characters; not sent", int(kMaxUrlLength));
        return false;
    }
    g_currentRequestId = CHttpRequestQueue::Get().StartRequest(url);
    return true;
}

void VersionCheckStep()
{
    CGameState* gs = GetGameState();
    if (!gs->updateCheckAllowed || g_versionRequestSent)
        return;
    CControlPage* zonePage = GetZonePage();
    if (zonePage && zonePage->GetFadeAlpha() > 0.9f)
        StartVersionCheck();
}

void ResetVersionCheck()
{
    g_versionRequestSent = false;
    g_currentRequestId = -1;
}
