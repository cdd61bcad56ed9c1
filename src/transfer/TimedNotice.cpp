#include "transfer/TimedNotice.h"

TimedNotice::TimedNotice(int showMs, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(showMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { show({}); });
}

void TimedNotice::show(const QString &text)
{
    if (!text.isEmpty())
        m_timer.start();
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}
