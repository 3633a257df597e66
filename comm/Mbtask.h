#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

// One job for a stand's polling thread: a plain fixed-size record, zero-filled on creation.
struct MB_TASK {
    static constexpr int32_t KindWrite = 2;        // write holding registers
    static constexpr int32_t KindReadPoints = 3;   // download the remaining points, then report the end
    static constexpr int MaxWrite = 121;

    int32_t kind = 0;
    uint16_t start = 0;
    uint16_t count = 0;
    uint16_t data[123] = {};
};

// The locked first-in-first-out queue from a stand frame (GUI thread) to its polling thread.
// Jobs still queued when it is destroyed are dropped unrun.
class MB_TASK_LIST {
public:
    // queued: called after every Add, outside the lock (the polling thread's wake-up). Set it before
    // any other thread adds.
    void OnQueued(std::function<void()> queued) { m_queued = std::move(queued); }
    void Add(const MB_TASK& task);
    // A count of 0 or above 121 queues nothing.
    void AddWriteRegisters(uint16_t start, uint16_t count, const uint16_t* words);
    void AddReadPoints();
    // Moves the oldest job into task; false (task unchanged) when the queue is empty. Never waits.
    bool Get(MB_TASK& task);
    void Clear();
    int Count() const;

private:
    mutable std::mutex m_lock;
    std::deque<MB_TASK> m_jobs;
    std::function<void()> m_queued;
};
