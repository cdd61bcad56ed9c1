#pragma once

#include <functional>

/// Counts reconnection attempts in a row and chooses the wait before the next one.
class ReconnectionBackoff
{
public:
    /// Draws a number in [0, 1); replaceable so tests can pin the randomisation.
    using Random = std::function<double()>;

    ReconnectionBackoff(int baseMs = 1000, int maxMs = 5000, double randomizationFactor = 0.5, int maxAttempts = 10);

    void setRandom(Random random) { m_random = std::move(random); }

    /// Number of attempts already started since the last reset.
    int attempts() const { return m_attempts; }
    /// True while another attempt is allowed.
    bool canRetry() const { return m_attempts < m_maxAttempts; }
    /// Counts the next attempt and returns how long to wait before it (ms).
    int next();
    /// A successful connect starts the count over.
    void reset() { m_attempts = 0; }

    /// The wait before attempt \a n (1-based) for a given random draw in [0, 1).
    static int delayFor(int n, int baseMs, int maxMs, double randomizationFactor, double draw);

private:
    int m_baseMs;
    int m_maxMs;
    double m_factor;
    int m_maxAttempts;
    int m_attempts = 0;
    Random m_random;
};
