#include "transfer/socketio/ReconnectionBackoff.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

ReconnectionBackoff::ReconnectionBackoff(int baseMs, int maxMs, double randomizationFactor, int maxAttempts)
    : m_baseMs(baseMs)
    , m_maxMs(maxMs)
    , m_factor(randomizationFactor)
    , m_maxAttempts(maxAttempts)
    , m_random([] { return QRandomGenerator::global()->generateDouble(); })
{
}

int ReconnectionBackoff::next()
{
    ++m_attempts;
    return delayFor(m_attempts, m_baseMs, m_maxMs, m_factor, m_random());
}

int ReconnectionBackoff::delayFor(int n, int baseMs, int maxMs, double randomizationFactor, double draw)
{
    // The exponent is bounded so that the nominal delay stays finite (inf - inf would be NaN)
    // however many attempts are configured; the cap applies long before.
    const double nominal = baseMs * std::pow(2.0, std::clamp(n - 1, 0, 60));
    const double factor = std::clamp(randomizationFactor, 0.0, 1.0);
    const double moved = nominal + (2.0 * std::clamp(draw, 0.0, 1.0) - 1.0) * factor * nominal;
    return static_cast<int>(std::clamp(moved, 0.0, double(std::max(0, maxMs))));
}
