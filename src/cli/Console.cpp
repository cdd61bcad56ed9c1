/*
 * Writes text straight to the file descriptors and keeps a block of live lines below it on
 * standard error. Each print goes through write(), which erases the block, writes the text and
 * draws the block again. m_drawnLines ties these steps together: it holds how many lines are on
 * screen now, with zero meaning that there is nothing to erase.
 */
#include "Console.h"

#include "transfer/ControlCharacters.h"

#include <QJsonDocument>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

void writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // A single write may take only part of the bytes, so the loop goes on from where it stopped;
    // an interrupted call is repeated.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // A closed pipe: nobody is listening any more.
        }
        data += written;
        left -= written;
    }
}

} // namespace

Console::Console(bool json)
    : m_json(json)
    , m_live(!json && ::isatty(STDERR_FILENO))
{
}

Console::~Console()
{
    // Leaves the terminal without stale live lines when the run ends.
    eraseLiveBlock();
}

void Console::printResult(const QString &line)
{
    write(STDOUT_FILENO, ControlCharacters::escaped(line) + QLatin1Char('\n'));
}

void Console::printFields(const QStringList &fields)
{
    QStringList escaped;
    for (const QString &field : fields)
        escaped.append(ControlCharacters::escaped(field));
    write(STDOUT_FILENO, escaped.join(QLatin1Char('\t')) + QLatin1Char('\n'));
}

void Console::printEvent(const QJsonObject &event)
{
    // Compact JSON has no line breaks of its own and those inside strings are escaped, so one
    // event stays one line.
    write(STDOUT_FILENO, QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
}

void Console::printError(const QString &message)
{
    write(STDERR_FILENO, QStringLiteral("brisko-cli: ") + ControlCharacters::escaped(message) + QLatin1Char('\n'));
}

void Console::printNote(const QString &message)
{
    write(STDERR_FILENO, ControlCharacters::escaped(message) + QLatin1Char('\n'));
}

void Console::setLiveLine(const QString &key, const QString &text)
{
    if (!m_live)
        return;
    auto it = std::find_if(m_liveLines.begin(), m_liveLines.end(), [&](const auto &line) { return line.first == key; });
    const QString shown = ControlCharacters::escaped(text);
    // An unchanged text is not redrawn, which spares the terminal needless flicker.
    if (it != m_liveLines.end() && it->second == shown)
        return;
    // Erasing touches only the screen and m_drawnLines, so the iterator found above stays valid.
    eraseLiveBlock();
    if (it != m_liveLines.end())
        it->second = shown;
    else
        m_liveLines.append({ key, shown });
    drawLiveBlock();
}

void Console::removeLiveLine(const QString &key)
{
    if (!m_live)
        return;
    eraseLiveBlock();
    m_liveLines.removeIf([&](const auto &line) { return line.first == key; });
    drawLiveBlock();
}

void Console::write(int fd, const QString &text)
{
    // Anything printed scrolls above the live block, which is drawn again underneath.
    eraseLiveBlock();
    writeAll(fd, text.toUtf8());
    drawLiveBlock();
}

void Console::eraseLiveBlock()
{
    if (m_drawnLines == 0)
        return;
    // Up to the block's first line, then clear to the end of the screen.
    writeAll(STDERR_FILENO, QStringLiteral("\x1b[%1A\r\x1b[J").arg(m_drawnLines).toUtf8());
    m_drawnLines = 0;
}

void Console::drawLiveBlock()
{
    // A block already on screen must be erased first, or a second copy would appear and the count
    // would cover only one.
    if (!m_live || m_liveLines.isEmpty() || m_drawnLines > 0)
        return;
    // A line wider than the terminal would wrap, and the block could no longer be erased exactly.
    const int width = std::max(10, terminalWidth() - 1);
    QString block;
    for (const auto &line : std::as_const(m_liveLines))
        block += line.second.left(width) + QLatin1Char('\n');
    writeAll(STDERR_FILENO, block.toUtf8());
    m_drawnLines = int(m_liveLines.size());
}

int Console::terminalWidth() const
{
    winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    // Used when standard error has no window size to report.
    return 80;
}
