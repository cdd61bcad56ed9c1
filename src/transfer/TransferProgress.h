#pragma once

#include <QtGlobal>

/// When a transfer reports progress: about fifty times per transfer in each direction, so views
/// are not redrawn for every 64 KiB message.
class TransferProgress
{
public:
    static constexpr qint64 ChunkSize = 65536;
    static constexpr int Steps = 50;

    /// Number of data messages a file of \a fileSize bytes is sent in.
    static qint64 chunkCount(qint64 fileSize);
    /// The sender reports every this many chunks.
    static qint64 reportInterval(qint64 fileSize);
    /// Whether the sender reports after \a chunksSent chunks, having sent \a offset bytes.
    static bool senderReports(qint64 chunksSent, qint64 offset, qint64 fileSize);
    /// Whether the receiver reports after going from \a previousBytes to \a bytes: on each new
    /// 2 % step, and once everything offered has arrived.
    static bool receiverReports(qint64 previousBytes, qint64 bytes, qint64 fileSize);
    /// \a bytes as a fraction of \a fileSize; an empty file counts as whole.
    static double fraction(qint64 bytes, qint64 fileSize);
};
