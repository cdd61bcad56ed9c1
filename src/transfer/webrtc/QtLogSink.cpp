#include "transfer/webrtc/QtLogSink.h"

#include "transfer/ControlCharacters.h"

#include <rtc_base/logging.h>

#include <mutex>

// Off by default: the stack reports even an ordinary close as an error, so none of its lines is
// news to a user. "brisko.webrtc.info=true" in the logging rules shows its errors, ".debug=true"
// everything it says.
Q_LOGGING_CATEGORY(lcWebRtc, "brisko.webrtc", QtWarningMsg)

namespace {

// A log line may quote what a peer sent, such as a line of its offer; one escaped line of
// bounded length keeps that from reaching a terminal as it was written.
constexpr qsizetype MaxLineLength = 400;

class CategorySink : public rtc::LogSink
{
public:
    using rtc::LogSink::OnLogMessage;

    void OnLogMessage(const std::string &message) override { forward(message, rtc::LS_INFO); }

    void OnLogMessage(const std::string &message, rtc::LoggingSeverity severity) override
    {
        forward(message, severity);
    }

    void OnLogMessage(const std::string &message, rtc::LoggingSeverity severity, const char *) override
    {
        forward(message, severity);
    }

private:
    static void forward(const std::string &message, rtc::LoggingSeverity severity)
    {
        QString text = QString::fromUtf8(message.data(), qsizetype(message.size())).trimmed();
        if (text.size() > MaxLineLength)
            text = text.left(MaxLineLength) + QStringLiteral("…");
        text = ControlCharacters::escaped(text);
        if (severity == rtc::LS_ERROR)
            qCInfo(lcWebRtc).noquote() << text;
        else
            qCDebug(lcWebRtc).noquote() << text;
    }
};

rtc::LoggingSeverity thresholdOf(const QLoggingCategory &category)
{
    if (category.isDebugEnabled())
        return rtc::LS_VERBOSE;
    if (category.isInfoEnabled())
        return rtc::LS_ERROR;
    return rtc::LS_NONE;
}

} // namespace

void QtLogSink::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The stack's own writer prints raw text to standard error; only the sink speaks.
        rtc::LogMessage::LogToDebug(rtc::LS_NONE);
        const rtc::LoggingSeverity threshold = thresholdOf(lcWebRtc());
        if (threshold == rtc::LS_NONE)
            return;
        // Lives as long as the process: the stack may log from its threads until the very end.
        static CategorySink sink;
        rtc::LogMessage::AddLogToStream(&sink, threshold);
    });
}
