/*
 * Queues the jobs a stand frame sends to its polling thread. Add and its two helpers copy a job in
 * under the mutex, then call the wake-up hook. Get hands jobs out oldest first and never blocks.
 */
#include "comm/Mbtask.h"

#include <algorithm>

void MB_TASK_LIST::Add(const MB_TASK& task)
{
    {
        std::lock_guard lock(m_lock);
        m_jobs.push_back(task);
    }
    // The hook runs after the lock is released, so a hook that calls Count or Get does not
    // deadlock on the non-recursive mutex.
    if (m_queued)
        m_queued();
}

void MB_TASK_LIST::AddWriteRegisters(uint16_t start, uint16_t count, const uint16_t* words)
{
    if (count == 0 || count > MB_TASK::MaxWrite)
        return;
    MB_TASK task;
    task.kind = MB_TASK::KindWrite;
    task.start = start;
    task.count = count;
    // Only count words are copied; the rest of data stays zero from the record's initialisers.
    std::copy(words, words + count, task.data);
    Add(task);
}

void MB_TASK_LIST::AddReadPoints()
{
    MB_TASK task;
    task.kind = MB_TASK::KindReadPoints;
    Add(task);
}

bool MB_TASK_LIST::Get(MB_TASK& task)
{
    std::lock_guard lock(m_lock);
    if (m_jobs.empty())
        return false;
    task = m_jobs.front();
    m_jobs.pop_front();
    return true;
}

void MB_TASK_LIST::Clear()
{
    std::lock_guard lock(m_lock);
    m_jobs.clear();
}

int MB_TASK_LIST::Count() const
{
    std::lock_guard lock(m_lock);
    return int(m_jobs.size());
}
