#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcWebRtc)

/// Routes libwebrtc's own log lines to the "brisko.webrtc" logging category, escaped, instead of
/// letting the stack write to standard error itself.
class QtLogSink
{
public:
    /// Installs the route for the rest of the process; the category's filter at this moment
    /// decides how much the stack reports: nothing, its errors (info) or everything (debug).
    /// Later calls change nothing.
    static void install();
};
