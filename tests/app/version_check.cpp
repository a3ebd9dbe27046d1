// The version check over real HTTP against a server inside this test on
// 127.0.0.1: which replies open the update prompt, the request's address,
// and that failures (an error page, a closed port, a malformed reply) show
// nothing and leave the queue empty. The tests wait for the transfer to end,
// never for a fixed time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "app/GameState.h"
#include "app/VersionCheck.h"
#include "core/Command.h"
#include "core/KeyBindings.h"
#include "core/Log.h"
#include "ui/MainMenu.h"
#include "ui/UpdatePage.h"

namespace {

// Answers one request with a canned reply and keeps its request line.
class OneShotServer
{
public:
    explicit OneShotServer(std::string reply) : reply(std::move(reply))
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        worker = std::thread([this] { Serve(); });
    }
    ~OneShotServer()
    {
        shutdown(listener, SHUT_RDWR);
        close(listener);
        if (worker.joinable())
            worker.join();
    }

    int port = 0;
    std::string requestLine;

private:
    void Serve()
    {
        const int connection = accept(listener, nullptr, nullptr);
        if (connection < 0)
            return;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        requestLine = request.substr(0, request.find("\r\n"));
        send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        shutdown(connection, SHUT_WR);
        while (recv(connection, buffer, sizeof buffer, 0) > 0)
        {
        }
        close(connection);
    }

    std::string reply;
    int listener = -1;
    std::thread worker;
};

std::string Reply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A port nobody listens on: bound, read and closed again.
int ClosedPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

bool UpdateSetActive()
{
    for (int i = 0; i < CKeyBindings::ActiveSetCount(); ++i)
        if (std::wcscmp(CKeyBindings::SetName(CKeyBindings::ActiveSet(i)), L"update") == 0)
            return true;
    return false;
}

struct VersionCheckTest : ::testing::Test
{
    CGameState* gs = GetGameState();

    void SetUp() override
    {
        CKeyBindings::Init();
        gs->updatePromptShown = gs->newerVersionFound = 0;
        gs->latestVersion[0] = gs->latestVersion[1] = gs->latestVersion[2] = -7;
        ResetVersionCheck();
    }
    void TearDown() override { SetVersionCheckHost("http://www.vexal.invalid"); }

    // Sends the check to the port and polls until the queue is empty again.
    bool CheckAgainst(int port)
    {
        SetVersionCheckHost(("http://127.0.0.1:" + std::to_string(port)).c_str());
        if (!StartVersionCheck())
            return false;
        CHttpRequestQueue& queue = CHttpRequestQueue::Get();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (queue.PendingCount() > 0 && std::chrono::steady_clock::now() < until)
        {
            queue.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return queue.PendingCount() == 0;
    }
};

}  // namespace

TEST_F(VersionCheckTest, ANewerVersionOpensTheUpdatePromptAndNothingElseDoes)
{
    struct Case
    {
        const char* name;
        std::string reply;
        bool prompt;
        int latest[3];  // -7: left as it was
    } cases[] = {
        {"newer patch", Reply("200 OK", "version 1.5.7"), true, {1, 5, 7}},
        {"newer major", Reply("200 OK", "version 2.0.0\n"), true, {2, 0, 0}},
        {"this version", Reply("200 OK", "version 1.5.6"), false, {1, 5, 6}},
        {"older", Reply("200 OK", "version 1.4.9"), false, {1, 4, 9}},
        {"two numbers", Reply("200 OK", "version 1.6"), false, {-7, -7, -7}},
        {"not a number", Reply("200 OK", "version 1.x.7"), false, {-7, -7, -7}},
        {"number too long", Reply("200 OK", "version 1.5.70000000000"), false, {-7, -7, -7}},
        {"other text", Reply("200 OK", "<html>version 1.5.7</html>"), false, {-7, -7, -7}},
        {"empty", Reply("200 OK", ""), false, {-7, -7, -7}},
        {"error page", Reply("404 Not Found", "version 9.9.9"), false, {-7, -7, -7}},
        {"server error", Reply("500 Internal Server Error", "version 9.9.9"), false, {-7, -7, -7}},
        // Only a complete 2xx reply counts.
        {"redirect not followed",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/\r\nContent-Length: 13\r\nConnection: close\r\n\r\n"
         "version 9.9.9",
         false, {-7, -7, -7}},
        {"moved", Reply("301 Moved Permanently", "version 9.9.9"), false, {-7, -7, -7}},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nversion 9.9.9", false,
         {-7, -7, -7}},
        {"ended by the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nversion 1.6.0", true, {1, 6, 0}},
        {"no content", Reply("204 No Content", ""), false, {-7, -7, -7}},
        // More than a reply may bring, with or without its length told.
        {"body too large", Reply("200 OK", "version 9.9.9" + std::string(kMaxReplyBodyBytes, ' ')), false,
         {-7, -7, -7}},
        {"body too large, no length",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nversion 9.9.9" + std::string(3 * kMaxReplyBodyBytes, ' '),
         false, {-7, -7, -7}},
        {"headers too large",
         "HTTP/1.1 200 OK\r\n" + std::string(kMaxReplyHeaderBytes / 10, 'x') + ": " +
             std::string(kMaxReplyHeaderBytes, 'y') + "\r\nContent-Length: 13\r\n\r\nversion 9.9.9",
         false, {-7, -7, -7}},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUp();
        OneShotServer server(c.reply);
        ASSERT_NE(server.port, 0);
        ASSERT_TRUE(CheckAgainst(server.port));
        EXPECT_EQ(server.requestLine, "GET /version/VersionCheck.pl?build=VELM&version=1.5.6 HTTP/1.1");
        EXPECT_EQ(gs->updatePromptShown != 0, c.prompt);
        EXPECT_EQ(gs->newerVersionFound != 0, c.prompt);
        EXPECT_EQ(UpdateSetActive(), c.prompt);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(gs->latestVersion[i], c.latest[i]) << i;
        HideUpdatePage();
    }
}

TEST_F(VersionCheckTest, AFloodOfHeaderLinesIsCutOffAndItsVerboseLinesAreBounded)
{
    std::string reply = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 200000; ++i)
        reply += "X-Filler: 0\r\n";
    reply += "Content-Length: 13\r\nConnection: close\r\n\r\nversion 9.9.9";
    OneShotServer server(reply);
    ASSERT_NE(server.port, 0);

    // libcurl's verbose lines go to the standard error, caught in a file here.
    char path[] = "/tmp/vexal_verbose_XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    const int mark = CLog::Get().PendingText().GetLength();
    const bool ended = CheckAgainst(server.port);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::string line;
    int verbose = 0, leftOut = 0;
    while (std::getline(in, line))
    {
        if (line.rfind("* (the rest of this request's verbose lines are left out)", 0) == 0)
            ++leftOut;
        else if (line.rfind("* ", 0) == 0 || line.rfind("< ", 0) == 0 || line.rfind("> ", 0) == 0)
            ++verbose;
    }
    std::remove(path);

    ASSERT_TRUE(ended);
    EXPECT_EQ(gs->updatePromptShown, 0);
    EXPECT_EQ(gs->latestVersion[0], -7);
    EXPECT_GT(verbose, 0);
    EXPECT_LE(verbose, int(kMaxVerboseLines));
    EXPECT_EQ(leftOut, 1);
    const std::string log = CString(CLog::Get().PendingText().c_str() + mark).ToUTF8();
    EXPECT_NE(log.find("is larger than"), std::string::npos) << log;
}

TEST_F(VersionCheckTest, AClosedPortShowsNothing)
{
    ASSERT_TRUE(CheckAgainst(ClosedPort()));
    EXPECT_EQ(gs->updatePromptShown, 0);
    EXPECT_EQ(gs->latestVersion[0], -7);
}

TEST_F(VersionCheckTest, RepliesAreParsedPerChunkWithBoundedNumbers)
{
    struct Case
    {
        const char* text;
        bool read;
        int version[3];
    } cases[] = {
        {"version 1.5.7", true, {1, 5, 7}},
        {"version   1.  6. 0 trailing", true, {1, 6, 0}},
        {"version 999999999.0.0", true, {999999999, 0, 0}},
        {"version -1.5.7", true, {-1, 5, 7}},
        {"version 1000000000.0.0", false, {}},
        {"version 1.5", false, {}},
        {"version 1.5.", false, {}},
        {" version 1.5.7", false, {}},
        {"Version 1.5.7", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        int v[3] = {-7, -7, -7};
        EXPECT_EQ(ParseVersionReply(c.text, std::strlen(c.text), v), c.read);
        if (c.read)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(v[i], c.version[i]);
        else
            EXPECT_EQ(v[0], -7);
    }
    // The chunk is counted, not terminated: nothing past its end is read.
    const char chunk[] = "version 1.5.78";
    int v[3] = {0, 0, 0};
    ASSERT_TRUE(ParseVersionReply(chunk, sizeof chunk - 2, v));
    EXPECT_EQ(v[2], 7);
    EXPECT_FALSE(ParseVersionReply(chunk, 12, v));  // "version 1.5."
}

TEST(VersionCompare, NewerThanThisVersion)
{
    const struct
    {
        int v[3];
        bool newer;
    } cases[] = {{{1, 5, 7}, true},  {{1, 6, 0}, true},   {{2, 0, 0}, true},  {{1, 5, 6}, false},
                 {{1, 4, 9}, false}, {{0, 99, 99}, false}, {{-1, 5, 7}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(c.v), c.newer) << c.v[0] << "." << c.v[1] << "." << c.v[2];
}

TEST_F(VersionCheckTest, TheCheckGoesOutOnceAndOnlyWhenAllowedAfterTheZoneMapShows)
{
    CHttpRequestQueue& queue = CHttpRequestQueue::Get();
    ASSERT_EQ(queue.PendingCount(), 0u);
    SetVersionCheckHost(("http://127.0.0.1:" + std::to_string(ClosedPort())).c_str());
    BuildZoneMap(GetCommandController().Get(), GetMainMenu());
    CControlPage* page = GetZonePage();
    ASSERT_NE(page, nullptr);

    gs->updateCheckAllowed = 0;
    page->Show();
    VersionCheckStep();
    EXPECT_EQ(queue.PendingCount(), 0u);

    gs->updateCheckAllowed = 1;
    page->Hide();
    VersionCheckStep();
    EXPECT_EQ(queue.PendingCount(), 0u);

    page->Show();
    VersionCheckStep();
    EXPECT_EQ(queue.PendingCount(), 0u);  // the map is still fading in
    for (int i = 0; i < 30; ++i)
        page->Animate(0.1f);
    VersionCheckStep();
    VersionCheckStep();
    EXPECT_EQ(queue.PendingCount(), 1u);
    gs->updateCheckAllowed = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (queue.PendingCount() > 0 && std::chrono::steady_clock::now() < until)
    {
        queue.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(queue.PendingCount(), 0u);
}
