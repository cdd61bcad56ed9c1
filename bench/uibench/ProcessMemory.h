#pragma once

#include <QtGlobal>

/// The memory this process holds, as the kernel counts it in /proc/self/smaps_rollup.
struct ProcessMemory {
    qint64 rssKb = -1;
    qint64 pssKb = -1;

    /// The current figures; -1 where the kernel gave none.
    static ProcessMemory now();
};
