#pragma once

#include <QMutex>
#include <QString>

/// The bearer token of one window's session, readable from any thread (network managers of QML
/// image loaders run on threads of their own).
class ServiceToken
{
public:
    /// The token as last set; empty while nobody is signed in.
    QString value() const;
    void set(const QString &token);

private:
    mutable QMutex m_mutex;
    QString m_token;
};
