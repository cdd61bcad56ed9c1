#pragma once

#include <QtGlobal>

/// The memory this process holds, as the kernel counts it in /proc/self/smaps_rollup, and how much of
/// the C allocator's heap is in use.
struct ProcessMemory {
    qint64 rssKb = -1;
    qint64 pssKb = -1;
    /// Bytes malloc has handed out and not yet had back, over all its arenas, in KiB.
    qint64 heapInUseKb = -1;
    /// Free bytes malloc keeps in its arenas, in KiB.
    qint64 heapFreeKb = -1;

    /// The current figures; -1 where the kernel gave none.
    static ProcessMemory now();
    /// Processor time this process has used so far, all threads, user and system, in seconds.
    static double cpuSeconds();
    /// Processor time the calling thread has used so far, user and system, in seconds.
    static double threadCpuSeconds();
};
