#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

/// A loopback HTTP server that records every request and answers with a canned reply (or never).
class RecordingServer : public QObject
{
    Q_OBJECT

public:
    /// One request as it arrived on the wire.
    struct Request {
        QByteArray method;
        QByteArray target; ///< path and query exactly as sent
        QHash<QByteArray, QByteArray> headers; ///< names in lower case
        QByteArray body;
    };

    /// What the next requests are answered with.
    struct Answer {
        int status = 200;
        QByteArray body = "{}";
        bool hang = false; ///< accept the request and never answer
        QByteArray location = {}; ///< sent as the Location header when set
        int declaredLength = -1; ///< the Content-Length claimed, when more than the body sent
        int delayMs = 0; ///< how long the answer waits, so that a later request can overtake it
        QByteArray retryAfter = {}; ///< sent as the Retry-After header when set
    };

    explicit RecordingServer(QObject *parent = nullptr);

    bool listen();
    QString baseUrl() const;

    /// Answers requests in order; the last answer is reused once the list runs out.
    void setAnswers(const QList<Answer> &answers) { m_answers = answers; }
    void setAnswer(const Answer &answer) { m_answers = { answer }; }

    QList<Request> requests() const { return m_requests; }
    /// Waits until \a count requests have arrived.
    bool waitForRequests(int count, int timeoutMs = 5000);

signals:
    void requestArrived();

private:
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    QList<Answer> m_answers { Answer {} };
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
