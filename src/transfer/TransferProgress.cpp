/*
 * Does the arithmetic that thins out progress reports, counting whole chunks for the sender and
 * bytes for the receiver.
 */
#include "transfer/TransferProgress.h"

#include <algorithm>

qint64 TransferProgress::chunkCount(qint64 fileSize)
{
    // Rounds up: 65536 bytes make one chunk, 65537 make two, 0 make none.
    return (fileSize + ChunkSize - 1) / ChunkSize;
}

qint64 TransferProgress::reportInterval(qint64 fileSize)
{
    // 160 chunks give 160 / 50 = 3. Below 50 the quotient is 0, and the minimum of 1 keeps
    // senderReports() from dividing by zero.
    return std::max<qint64>(1, chunkCount(fileSize) / Steps);
}

bool TransferProgress::senderReports(qint64 chunksSent, qint64 offset, qint64 fileSize)
{
    return chunksSent % reportInterval(fileSize) == 0 || offset >= fileSize;
}

bool TransferProgress::receiverReports(qint64 previousBytes, qint64 bytes, qint64 fileSize)
{
    // Also catches an empty file before the division below.
    if (bytes >= fileSize)
        return true;
    // Whole numbers: in floating point, 3/50 of a file times 50 can land just below 3.
    return previousBytes * Steps / fileSize != bytes * Steps / fileSize;
}

double TransferProgress::fraction(qint64 bytes, qint64 fileSize)
{
    return fileSize > 0 ? double(bytes) / double(fileSize) : 1.0;
}
