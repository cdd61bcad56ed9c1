#pragma once

#include <QString>

/// Byte counts and transfer rates as the product writes them, for front ends without QML.
namespace ByteFormat {
/// A byte count as "1.3 KB": the unit is chosen before rounding to one decimal, trailing zeros dropped.
QString fileSize(double bytes);
/// A rate as "1.0 MB/s", "3 KB/s" or "512 B/s"; exactly 0 gives an em dash.
QString speed(double bytesPerSecond);
} // namespace ByteFormat
