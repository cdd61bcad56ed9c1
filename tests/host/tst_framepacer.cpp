#include "host/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWindow>

namespace {

// Counts the frame requests that reach the window past the pacer.
class CountingWindow : public QWindow
{
public:
    int frames = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++frames;
        return QWindow::event(event);
    }
};

void requestFrame(QWindow *window)
{
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &request);
}

// Long enough that a slow machine still sends its next request within it.
constexpr int IntervalMs = 400;

} // namespace

// Frame requests held to a pace: what passes, what waits, and what a change of pace releases.
class TstFramePacer : public QObject
{
    Q_OBJECT

private slots:
    void unpacedLetsEveryRequestThrough()
    {
        CountingWindow window;
        FramePacer pacer(&window);
        for (int i = 0; i < 3; ++i)
            requestFrame(&window);
        QCOMPARE(window.frames, 3);
    }

    void requestsWithinTheIntervalMakeOneLateFrame()
    {
        CountingWindow window;
        FramePacer pacer(&window);
        pacer.setMinimumIntervalMs(IntervalMs);
        requestFrame(&window);
        QCOMPARE(window.frames, 1);
        requestFrame(&window);
        requestFrame(&window);
        QCOMPARE(window.frames, 1);
        QTRY_COMPARE_WITH_TIMEOUT(window.frames, 2, 5 * IntervalMs);
        // The two held requests made a single frame.
        QTest::qWait(IntervalMs / 2);
        QCOMPARE(window.frames, 2);
    }

    void endingThePaceReleasesAHeldRequestAtOnce()
    {
        CountingWindow window;
        FramePacer pacer(&window);
        pacer.setMinimumIntervalMs(60 * 1000);
        requestFrame(&window);
        requestFrame(&window);
        QCOMPARE(window.frames, 1);
        pacer.setMinimumIntervalMs(0);
        QCOMPARE(window.frames, 2);
        requestFrame(&window);
        QCOMPARE(window.frames, 3);
    }
};

QTEST_MAIN(TstFramePacer)
#include "tst_framepacer.moc"
