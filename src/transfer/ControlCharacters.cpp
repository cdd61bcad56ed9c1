/*
 * Classifies control and bidirectional characters and rewrites them as visible escapes, both on
 * request and, once escapeLogMessages() has run, for Qt log messages.
 */
#include "transfer/ControlCharacters.h"

#include <QtGlobal>

namespace {

QtMessageHandler handlerBefore = nullptr;

void escapingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    handlerBefore(type, context, ControlCharacters::escaped(message));
}

} // namespace

bool ControlCharacters::isControl(char32_t code)
{
    return code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0);
}

bool ControlCharacters::isBidiControl(char32_t code)
{
    return (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069) || code == 0x200e || code == 0x200f
           || code == 0x061c;
}

QString ControlCharacters::escaped(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Going by UTF-16 unit is enough: surrogates fall in none of the tested ranges, so pairs are
    // copied intact. A newline becomes `\x0a`, keeping a message on one line.
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (isControl(code))
            result += QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'));
        else if (isBidiControl(code))
            result += QStringLiteral("\\u%1").arg(uint(code), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

void ControlCharacters::escapeLogMessages()
{
    // Call once only: a second call would store escapingHandler as its own predecessor and recurse
    // without end.
    handlerBefore = qInstallMessageHandler(escapingHandler);
}
