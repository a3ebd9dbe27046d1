// Sound files decoded on a worker thread while the game runs, so that a
// song's first start does not decode in its frame. The files are opened, and
// every line is logged, on the game thread; the worker only decodes. The
// decoded buffers come back to the game thread, which alone talks to OpenAL.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "core/CString.h"
#include "sound/OpenALPlayback.h"

class CDecodeAhead {
public:
    CDecodeAhead() = default;
    ~CDecodeAhead();   // cancels

    // Opens the file now (the per-user folder first) and queues it under the
    // key; false, with the usual log line, when it cannot be opened.
    bool Queue(const void* key, const wchar_t* path);
    // Starts the worker on what is queued; it ends when the queue is empty.
    void Start();
    // A decoded file for the game thread, the first one finished; false when
    // none is. A refused file is logged here and comes with an empty buffer.
    bool TakeFinished(const void*& key, std::unique_ptr<CSoundBuffer>& buffer);
    // The file of this key, at once: waits while the worker decodes it, and
    // decodes it here when it still waits its turn. False for a key that is
    // not (or no longer) queued.
    bool Claim(const void* key, std::unique_ptr<CSoundBuffer>& buffer);
    // Stops the worker after its current chunk; every file left is dropped.
    void Cancel();
    // Nothing queued, being decoded, or waiting to be taken.
    bool Idle() const;

private:
    struct Job {
        enum State { kQueued, kDecoding, kDone };
        const void* key = nullptr;
        CString path;
        FILE* file = nullptr;
        State state = kQueued;
        std::unique_ptr<CSoundBuffer> buffer;
        OggDecodeReport report;
    };
    void Run();
    int Waiting() const;   // decoded, not taken yet; under the lock
    static constexpr int kMaxWaiting = 2;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::list<Job> jobs;
    std::thread worker;
    std::atomic<bool> cancelled{false};

    CDecodeAhead(const CDecodeAhead&) = delete;
    CDecodeAhead& operator=(const CDecodeAhead&) = delete;
};
