#pragma once

#include "service/User.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Text formatting shared by the screens: byte counts, speeds, avatar initials and status words.
class Format : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Format(QObject *parent = nullptr);

    /// A byte count as "1.3 KB": the unit is chosen before rounding to one decimal, trailing zeros dropped.
    Q_INVOKABLE static QString fileSize(double bytes);
    /// A rate as "1.0 MB/s", "3 KB/s" or "512 B/s"; exactly 0 gives an em dash.
    Q_INVOKABLE static QString speed(double bytesPerSecond);
    /// The upper-cased first character of \a name (a whole code point), or "?" when empty.
    Q_INVOKABLE static QString initial(const QString &name);
    /// The avatar letter of a user: the initial of the username, "?" without user or name.
    Q_INVOKABLE static QString avatarInitial(const User &user);
    /// The picture of a user worth drawing (longer than 10 characters), else an empty text.
    Q_INVOKABLE static QString avatarPicture(const User &user);
    /// Where the avatar loads the picture of a user from: a data URL or an http(s) address as
    /// they are, an address relative to the service resolved against \a serviceBase; else an empty text.
    Q_INVOKABLE static QString avatarSource(const User &user, const QString &serviceBase);
    /// \a word with its first letter in upper case.
    Q_INVOKABLE static QString capitalized(const QString &word);
    /// The colour family of a transfer status: "success", "danger", "muted" or "plain" for unknown words.
    Q_INVOKABLE static QString statusTone(const QString &status);
};
