// The version check: one HTTP request to the maker's web server asking for
// the latest version, run through libcurl's multi interface without ever
// waiting (the tick polls the transfers once per frame and the reply handler
// runs inside that poll), and the reply that opens the update prompt when it
// names a newer version than this one. Game initialisation clears the
// check's allow flag, so the request goes out only once something sets it.
// The request goes only to the host setting; nothing in it comes from
// outside. The page itself is ui/UpdatePage.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// This program's version and build tag.
enum { kVersionMajor = 1, kVersionMinor = 5, kVersionPatch = 6 };
extern const char* const kVersionBuildTag;  // "VELM"

// What one reply may bring, and how many of libcurl's verbose lines one
// request writes before the rest are left out.
enum { kMaxReplyBodyBytes = 16384, kMaxReplyHeaderBytes = 16384, kMaxVerboseLines = 64 };

class CHttpRequestQueue
{
public:
    // Made on first use (libcurl initialised, one multi handle), never deleted.
    static CHttpRequestQueue& Get();

    // Starts a GET of url; the id. The reply is gathered (at most
    // kMaxReplyBodyBytes of body and kMaxReplyHeaderBytes of headers) and
    // handed to OnVersionReply chunk by chunk once the transfer has ended
    // with a complete 2xx reply; any other reply is dropped with a log line.
    int StartRequest(const char* url);
    // Marks the request of the current version check finished.
    void MarkFinished();
    void MarkFinished(int id);
    // Drops the finished requests, then moves the others on once.
    void Poll();
    size_t PendingCount() const { return requests.size(); }

private:
    CHttpRequestQueue();
    ~CHttpRequestQueue();

    struct Reply;  // what the transfer has brought so far
    struct HttpRequest
    {
        int id;
        void* easy;  // the libcurl easy handle
        bool finished;
        std::string url;  // alive until the request is removed
        std::unique_ptr<Reply> reply;
    };
    // A transfer has ended: a complete 2xx reply is handed on.
    void OnTransferDone(HttpRequest& request, int result);
    void* multi;  // the libcurl multi handle
    std::vector<HttpRequest> requests;
    int requestCounter;
};

// The host of the version check ("http://..."), a setting.
void SetVersionCheckHost(const char* host);
const char* GetVersionCheckHost();

// Parses "version %d.%d.%d" from a counted text (not terminated); true only
// when all three numbers were read, each within 0..999999999 in magnitude.
bool ParseVersionReply(const char* data, size_t length, int version[3]);
// Whether a version is newer than this program's.
bool IsNewerVersion(const int version[3]);

// One chunk of a complete version reply, as libcurl delivered it; returns
// the bytes taken.
size_t OnVersionReply(char* data, size_t size, size_t count, void* userData);

// Sends the request (once per process run); false when the address does
// not fit its 200 characters.
bool StartVersionCheck();
// The tick's version step: starts the check once it is allowed and the zone
// map has faded in after the splash.
void VersionCheckStep();
// For tests: the check may be sent again.
void ResetVersionCheck();
