// The decode-ahead worker and its hand-over to the game thread.
#include "sound/DecodeAhead.h"

#include "core/File.h"
#include "core/Log.h"

// Sound files pass through a list of jobs shared by the game thread and one worker, from queued to
// decoding to done; one mutex guards the list and one condition variable announces changes. Queue
// adds jobs, Start launches the worker, and Run decodes in list order with the lock released.
// TakeFinished and Claim remove jobs and report their results. A job queued after the worker has
// run dry waits for another Start or a Claim. Destruction cancels first, because destroying a
// joinable std::thread ends the program.
CDecodeAhead::~CDecodeAhead() { Cancel(); }

bool CDecodeAhead::Queue(const void* key, const wchar_t* path)
{
    FILE* file = nullptr;
    if (OpenFileForRead(path, file) < 0 || !file) {
        CLog::Printf(L"can't load sound %s", path);
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex);
    jobs.emplace_back();
    Job& job = jobs.back();
    job.key = key;
    job.path = path;
    job.file = file;
    return true;
}

void CDecodeAhead::Start()
{
    // A worker that ran out of jobs has returned but is still joinable, and assigning over a
    // joinable std::thread would end the program.
    if (worker.joinable())
        worker.join();
    cancelled = false;
    worker = std::thread([this] { Run(); });
}

void CDecodeAhead::Run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        Job* next = nullptr;
        for (Job& job : jobs)
            if (job.state == Job::kQueued) {
                next = &job;
                break;
            }
        if (!next || cancelled)
            return;
        // Decoded files wait in memory until the game thread takes them: the
        // worker keeps at most a few ahead of it.
        if (Waiting() >= kMaxWaiting) {
            changed.wait(lock);
            continue;
        }
        // The job stays in the list while it is decoded: the game thread
        // waits for a job in this state instead of removing it.
        next->state = Job::kDecoding;
        FILE* file = next->file;
        // Cleared so that Cancel, which closes each file a job still holds, leaves this one to the
        // decode call.
        next->file = nullptr;
        // next stays valid without the lock: std::list does not move its elements when Queue
        // appends, and Claim waits while the state is kDecoding.
        lock.unlock();
        std::unique_ptr<CSoundBuffer> buffer(new CSoundBuffer);
        OggDecodeReport report = DecodeOggFile(file, *buffer, &cancelled);
        lock.lock();
        next->buffer = std::move(buffer);
        next->report = report;
        next->state = Job::kDone;
        changed.notify_all();
    }
}

int CDecodeAhead::Waiting() const
{
    int n = 0;
    for (const Job& job : jobs)
        n += job.state == Job::kDone ? 1 : 0;
    return n;
}

bool CDecodeAhead::TakeFinished(const void*& key, std::unique_ptr<CSoundBuffer>& buffer)
{
    CString path;
    OggDecodeReport report;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto done = jobs.begin();
        while (done != jobs.end() && done->state != Job::kDone)
            ++done;
        if (done == jobs.end())
            return false;
        key = done->key;
        buffer = std::move(done->buffer);
        path = done->path;
        report = done->report;
        jobs.erase(done);
        changed.notify_all();
    }
    ReportOggDecode(path.c_str(), report);
    return true;
}

bool CDecodeAhead::Claim(const void* key, std::unique_ptr<CSoundBuffer>& buffer)
{
    CString path;
    OggDecodeReport report;
    FILE* file = nullptr;
    {
        std::unique_lock<std::mutex> lock(mutex);
        auto it = jobs.begin();
        while (it != jobs.end() && it->key != key)
            ++it;
        if (it == jobs.end())
            return false;
        changed.wait(lock, [&] { return it->state != Job::kDecoding; });
        path = it->path;
        if (it->state == Job::kDone) {
            buffer = std::move(it->buffer);
            report = it->report;
        } else {
            // The worker has not touched this file yet. Erasing the job under the lock keeps it
            // from doing so, and the decode can then run unlocked.
            file = it->file;
        }
        jobs.erase(it);
        changed.notify_all();
    }
    if (file) {
        buffer.reset(new CSoundBuffer);
        report = DecodeOggFile(file, *buffer);
    }
    ReportOggDecode(path.c_str(), report);
    return true;
}

void CDecodeAhead::Cancel()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock: the worker holds it from testing the flag until it sleeps, so the
        // wake-up cannot fall in between.
        cancelled = true;
        changed.notify_all();
    }
    if (worker.joinable())
        worker.join();
    std::lock_guard<std::mutex> lock(mutex);
    for (Job& job : jobs)
        if (job.file)
            std::fclose(job.file);
    jobs.clear();
}

bool CDecodeAhead::Idle() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return jobs.empty();
}
