#pragma once

#include <QString>

#include "NodeProcess.h"

/// The scripted socket.io 4 test server (socketio-test-server.js) run as a child process.
class SocketIoTestServer
{
public:
    /// Starts on \a port (0 = any free one) with the given heartbeat; false on failure.
    bool start(quint16 port = 0, int pingIntervalMs = 25000, int pingTimeoutMs = 20000);
    /// Kills the process at once (SIGKILL), as a crash would.
    void kill();
    void freeze();
    void thaw();

    quint16 port() const;
    QString baseUrl() const;

private:
    NodeProcess m_process;
};
