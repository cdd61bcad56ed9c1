/*
 * Takes memory figures from the kernel's summary for this process and from glibc's allocator, and
 * processor time from getrusage(). Nothing is kept between calls, so the cost of a stretch of work
 * is the difference of two readings.
 */
#include "ProcessMemory.h"

#include <QFile>
#include <QList>

#include <sys/resource.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

ProcessMemory ProcessMemory::now()
{
    ProcessMemory memory;
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    // Without the summary all four figures stay at -1, since the allocator is not asked either.
    if (!rollup.open(QIODevice::ReadOnly))
        return memory;
    // Lines such as "Pss:               123456 kB".
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        // simplified() folds the padding into single spaces, so the number is at index 1.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "Rss:")
            memory.rssKb = fields[1].toLongLong();
        else if (fields[0] == "Pss:")
            memory.pssKb = fields[1].toLongLong();
    }
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    // uordblks covers the arenas only; hblkhd adds the large blocks that malloc maps separately.
    memory.heapInUseKb = qint64((info.uordblks + info.hblkhd) / 1024);
    memory.heapFreeKb = qint64(info.fordblks / 1024);
#endif
    return memory;
}

namespace {

// User plus system time from getrusage() for \a who (RUSAGE_SELF or RUSAGE_THREAD), in seconds.
double usageSeconds(int who)
{
    rusage usage {};
    if (getrusage(who, &usage) != 0)
        return -1;
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

double ProcessMemory::cpuSeconds()
{
    return usageSeconds(RUSAGE_SELF);
}

double ProcessMemory::threadCpuSeconds()
{
    return usageSeconds(RUSAGE_THREAD);
}
