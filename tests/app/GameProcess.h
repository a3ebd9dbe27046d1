// Runs the real game as a child process with a home folder of its own, for
// the whole-program tests under Xvfb. Waiting is bounded generously: these
// helpers wait for something to happen, they never measure speed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gametest {

inline std::string MakeHome(const char* tag)
{
    std::string pattern = std::string(VEXAL_BINARY_DIR) + "/testhome/" + tag + "_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Writes the bytes aside and renames them over path, so that a reader
// waiting on path sees the old file or the whole new one, never a part.
inline bool WriteFileWhole(const std::string& path, const std::string& bytes)
{
    const std::string aside = path + ".part";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << bytes;
        out.flush();
        if (!out)
            return false;
    }
    return std::rename(aside.c_str(), path.c_str()) == 0;
}

template <class T>
bool WriteRecordWhole(const std::string& path, const T& record)
{
    return WriteFileWhole(path, std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

inline bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class GameProcess {
public:
    explicit GameProcess(std::string homeFolder) : home(std::move(homeFolder)) {}
    ~GameProcess()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    std::string UserFolder() const { return home + "/Vexal"; }
    std::string LogPath() const { return UserFolder() + "/Vexal.log"; }
    std::string OutputPath() const { return home + "/output_" + std::to_string(serial) + ".txt"; }

    void Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
    {
        Launch(args, extraEnv, nullptr);
    }

    // Runs the game's own entry in a child of the test process, after
    // prepare (e.g. hooks that watch the world): the child can look at the
    // game's state, which the real program shows nobody. The entry returns
    // the exit code, which the child exits with. Call it before the test
    // process itself runs any game code, so the child starts clean.
    using Entry = int (*)(int, char**);
    void StartInProcess(Entry entry, const std::vector<std::string>& args, std::function<void()> prepare)
    {
        inProcessEntry = entry;
        Launch(args, {}, std::move(prepare));
    }

private:
    void Launch(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                std::function<void()> prepare)
    {
        ++serial;
        std::string output = OutputPath();
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
        {
            if (chdir(VEXAL_GAME_DIR) != 0)
                _exit(126);
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            setenv("VEXAL_NO_DIALOGS", "1", 1);
            // "NAME=value" sets, a bare "NAME" removes.
            for (const std::string& e : extraEnv)
                if (e.find('=') == std::string::npos)
                    unsetenv(e.c_str());
                else
                    putenv(const_cast<char*>(e.c_str()));
            int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
            {
                dup2(fd, 1);
                dup2(fd, 2);
            }
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(VEXAL_EXE));
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            if (prepare)
            {
                prepare();
                // As main returning: the static objects go and the log closes.
                std::exit(inProcessEntry(int(argv.size()) - 1, argv.data()));
            }
            execv(VEXAL_EXE, argv.data());
            _exit(127);
        }
    }

public:

    // Waits until the log holds text (after the offset), or the game ends.
    bool WaitForLog(const std::string& text, size_t from = 0, int seconds = 120)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until)
        {
            std::string log = ReadFile(LogPath());
            if (log.size() > from && log.find(text, from) != std::string::npos)
                return true;
            if (HasExited())
                return ReadFile(LogPath()).find(text, from) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    bool HasExited()
    {
        if (pid <= 0)
            return true;
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
        {
            exitStatus = status;
            pid = -1;
            return true;
        }
        return false;
    }

    // Waits for the end; the exit code, or -1 when it did not end in time
    // or ended by a signal.
    int WaitExit(int seconds = 120)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!HasExited())
        {
            if (std::chrono::steady_clock::now() >= until)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1;
    }

    void Signal(int sig)
    {
        if (pid > 0)
            kill(pid, sig);
    }

    // xdotool with the game's window id in place of %W.
    bool Xdotool(const std::string& commands)
    {
        std::string id = WindowId();
        if (id.empty())
            return false;
        std::string line = commands;
        for (size_t at; (at = line.find("%W")) != std::string::npos;)
            line.replace(at, 2, id);
        return std::system(("xdotool " + line + " >/dev/null 2>&1").c_str()) == 0;
    }

    std::string WindowId()
    {
        std::string cmd = "xdotool search --pid " + std::to_string(pid) + " 2>/dev/null | tail -1";
        std::string result;
        if (FILE* p = popen(cmd.c_str(), "r"))
        {
            char buffer[64];
            while (fgets(buffer, sizeof buffer, p))
                result += buffer;
            pclose(p);
        }
        while (!result.empty() && (result.back() == '\n' || result.back() == ' '))
            result.pop_back();
        return result;
    }

    pid_t pid = -1;

private:
    std::string home;
    int exitStatus = 0;
    int serial = 0;
    Entry inProcessEntry = nullptr;
};

// The frame loop has started once this is logged.
constexpr const char* kRunning = "using vsync";

}  // namespace gametest
