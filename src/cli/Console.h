#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

/// The terminal side of brisko-cli: results on standard output, errors and notes on standard
/// error, and a block of live lines at the bottom of a terminal that other output scrolls past.
/// Text lines carry names and messages from peers and the service, so every control character
/// in them is printed as a visible escape.
class Console
{
public:
    /// \a json: results are JSON objects, one per line, and no live lines are drawn.
    explicit Console(bool json);
    ~Console();
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

    bool json() const { return m_json; }
    /// Whether live lines are drawn: standard error is a terminal and JSON is off.
    bool live() const { return m_live; }

    /// One line on standard output.
    void printResult(const QString &line);
    /// One line of tab-separated \a fields on standard output.
    void printFields(const QStringList &fields);
    /// One JSON object as one line on standard output.
    void printEvent(const QJsonObject &event);
    /// One line on standard error, prefixed with the program name.
    void printError(const QString &message);
    /// One line on standard error, as is.
    void printNote(const QString &message);

    /// Shows or replaces the live line \a key; nothing happens when not live.
    void setLiveLine(const QString &key, const QString &text);
    void removeLiveLine(const QString &key);

private:
    void write(int fd, const QString &text);
    void eraseLiveBlock();
    void drawLiveBlock();
    int terminalWidth() const;

    bool m_json;
    bool m_live;
    QList<QPair<QString, QString>> m_liveLines;
    int m_drawnLines = 0;
};
