#include "transfer/TransferProgress.h"

#include <algorithm>
#include <cmath>

qint64 TransferProgress::chunkCount(qint64 fileSize)
{
    return (fileSize + ChunkSize - 1) / ChunkSize;
}

qint64 TransferProgress::reportInterval(qint64 fileSize)
{
    return std::max<qint64>(1, chunkCount(fileSize) / Steps);
}

bool TransferProgress::senderReports(qint64 chunksSent, qint64 offset, qint64 fileSize)
{
    return chunksSent % reportInterval(fileSize) == 0 || offset >= fileSize;
}

bool TransferProgress::receiverReports(qint64 previousBytes, qint64 bytes, qint64 fileSize)
{
    const double now = fraction(bytes, fileSize);
    if (now >= 1)
        return true;
    return std::floor(now * Steps) != std::floor(fraction(previousBytes, fileSize) * Steps);
}

double TransferProgress::fraction(qint64 bytes, qint64 fileSize)
{
    return fileSize > 0 ? double(bytes) / double(fileSize) : 1.0;
}
