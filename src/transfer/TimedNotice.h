#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

/// A text for a window's notice that goes by itself: shown anew for the whole time at each show(),
/// so that the same error twice in a row is not cut short by the first one's timer.
class TimedNotice : public QObject
{
    Q_OBJECT

public:
    /// Each text stays \a showMs.
    explicit TimedNotice(int showMs, QObject *parent = nullptr);

    QString text() const { return m_text; }
    /// Shows \a text (an empty one clears the notice at once).
    void show(const QString &text);

signals:
    void textChanged();

private:
    QString m_text;
    QTimer m_timer;
};
