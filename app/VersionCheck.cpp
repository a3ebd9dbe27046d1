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

const char* const kLeftOutLine = "* (the rest of this request's verbose lines are left out)\n";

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

// The reply of one request, gathered until the transfer ends.
struct CHttpRequestQueue::Reply
{
    std::vector<std::string> chunks;  // the body, as libcurl delivered it
    size_t bodyBytes = 0;
    size_t headerBytes = 0;
    int verboseLines = 0;
    bool tooLarge = false;

    static size_t Body(char* data, size_t size, size_t count, void* user)
    {
        Reply& r = *static_cast<Reply*>(user);
        const size_t bytes = size * count;
        if (bytes > kMaxReplyBodyBytes - r.bodyBytes)
        {
            r.tooLarge = true;
            return 0;  // ends the transfer
        }
        r.bodyBytes += bytes;
        r.chunks.emplace_back(data, bytes);
        return bytes;
    }
    static size_t Header(char*, size_t size, size_t count, void* user)
    {
        Reply& r = *static_cast<Reply*>(user);
        const size_t bytes = size * count;
        if (bytes > kMaxReplyHeaderBytes - r.headerBytes)
        {
            r.tooLarge = true;
            return 0;
        }
        r.headerBytes += bytes;
        return bytes;
    }
    // libcurl's verbose lines, to its usual stream and in its usual form,
    // up to a number per request.
    static int Verbose(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        Reply& r = *static_cast<Reply*>(user);
        const char* prefix = type == CURLINFO_TEXT ? "* " : type == CURLINFO_HEADER_IN ? "< "
                             : type == CURLINFO_HEADER_OUT                            ? "> "
                                                                                      : nullptr;
        if (!prefix || r.verboseLines > kMaxVerboseLines)
            return 0;
        if (r.verboseLines++ == kMaxVerboseLines)
        {
            std::fputs(kLeftOutLine, stderr);
            return 0;
        }
        std::fputs(prefix, stderr);
        std::fwrite(data, 1, size, stderr);
        return 0;
    }
};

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

CHttpRequestQueue::~CHttpRequestQueue() = default;

int CHttpRequestQueue::StartRequest(const char* url)
{
    const int id = requestCounter++;
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy)
    {
        CLog::Warning(L"Couldn't start HTTP request %d", id);
        return id;
    }
    requests.push_back(HttpRequest{id, easy, false, url ? url : "", std::make_unique<Reply>()});
    Reply* reply = requests.back().reply.get();
    // The entry owns the address text until the request is removed.
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, Reply::Verbose);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, reply);
    // Nothing of the reply counts before the transfer has ended well.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Reply::Body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, reply);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, Reply::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, reply);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE, long(kMaxReplyBodyBytes));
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
            if (r.easy == message->easy_handle && !r.finished)
            {
                r.finished = true;
                OnTransferDone(r, int(message->data.result));
            }
    }
}

void CHttpRequestQueue::OnTransferDone(HttpRequest& request, int result)
{
    Reply& reply = *request.reply;
    long status = 0;
    curl_easy_getinfo(Easy(request.easy), CURLINFO_RESPONSE_CODE, &status);
    if (reply.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
    {
        CLog::Warning(L"Reply to HTTP request %d is larger than %d bytes of headers or %d of body; ignored",
                      request.id, int(kMaxReplyHeaderBytes), int(kMaxReplyBodyBytes));
        return;
    }
    // A redirect that is not followed, an error page or a reply cut short
    // says nothing about the version.
    if (result != CURLE_OK || status < 200 || status > 299)
    {
        if (status != 0 && result == CURLE_OK)
            CLog::Printf(L"Reply to HTTP request %d ignored: status %d", request.id, int(status));
        else if (status != 0)
            CLog::Printf(L"Reply to HTTP request %d ignored: status %d (%hs)", request.id, int(status),
                         curl_easy_strerror(CURLcode(result)));
        return;
    }
    std::vector<std::string> chunks = std::move(reply.chunks);
    for (std::string& chunk : chunks)
        OnVersionReply(&chunk[0], 1, chunk.size(), nullptr);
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
