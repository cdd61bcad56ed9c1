/*
 * Checks how DragRegion reacts to presses and how WindowOps changes and reports the state of a
 * window, using real Qt Quick windows. The press tests build a TitleBarWindow, whose region
 * overrides the two window operations with counters, so a simulated click ends in numbers to
 * compare. The WindowOps tests work on a plain QQuickWindow and read back its state, size or
 * signals, mostly by polling because the platform applies such changes later. main() sets the
 * scale factor before the application object exists, and the test of reported sizes depends on
 * that.
 */
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "host/DragRegion.h"
#include "host/WindowOps.h"

namespace {

// Records the window operations a press asks for instead of handing them to the window manager.
class RecordingDragRegion : public DragRegion
{
public:
    using DragRegion::DragRegion;
    int moves = 0;
    int toggles = 0;

protected:
    void startMove() override { ++moves; }
    void toggleMaximize() override { ++toggles; }
};

// A child that takes left presses itself, like a button inside a title bar.
class PressTaker : public QQuickItem
{
public:
    explicit PressTaker(QQuickItem *parent)
        : QQuickItem(parent)
    {
        // A QQuickItem accepts no mouse buttons by default; without this the press would pass
        // through to the region below and start a move.
        setAcceptedMouseButtons(Qt::LeftButton);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        // An accepted press stops here and is not offered to the parent item, so the region must
        // count nothing for it.
        event->accept();
    }
};

// A 400 × 300 window whose top 40 pixels are a drag region holding a press-taking child at x 300..400
// and a child that ignores presses (a label) at x 100..200.
struct TitleBarWindow {
    QQuickWindow window;
    // The items belong to the window's content item through their parents, so these pointers are
    // valid as long as the window is and must not be deleted separately.
    RecordingDragRegion *region = nullptr;
    PressTaker *button = nullptr;
    QQuickItem *label = nullptr;

    explicit TitleBarWindow(bool resizable)
    {
        window.resize(400, 300);
        // Equal minimum and maximum sizes are what makes the window fixed-size. They are set
        // before show(), so it never appears as resizable.
        if (!resizable) {
            window.setMinimumSize(QSize(400, 300));
            window.setMaximumSize(QSize(400, 300));
        }
        region = new RecordingDragRegion(window.contentItem());
        region->setSize(QSizeF(400, 40));
        button = new PressTaker(region);
        button->setPosition(QPointF(300, 0));
        button->setSize(QSizeF(100, 40));
        // Left as it is, a plain item accepts no buttons, so a press at x 150 reaches the region
        // underneath.
        label = new QQuickItem(region);
        label->setPosition(QPointF(100, 0));
        label->setSize(QSizeF(100, 40));
        window.show();
    }
};

} // namespace

class TestWindowControls : public QObject
{
    Q_OBJECT

private slots:
    void singlePressMovesOnlyFromTheRegionItself_data();
    void singlePressMovesOnlyFromTheRegionItself();
    void doublePressTogglesMaximizeOnlyWhenResizable_data();
    void doublePressTogglesMaximizeOnlyWhenResizable();
    void separateClicksAreNotADoublePress();

    void toggleMaximizeMaximizesAndRestores();
    void fixedSizeWindowIsNotResizableAndDoesNotMaximize();
    void resizedReportsPhysicalPixels();
    void minimizeAndClose();
};

void TestWindowControls::singlePressMovesOnlyFromTheRegionItself_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("buttonPresses");

    // The last two values are the expected counts: moves started by the region, then presses taken
    // by the child.
    QTest::newRow("on the region") << QPoint(50, 20) << Qt::LeftButton << 1 << 0;
    QTest::newRow("on a child that ignores presses") << QPoint(150, 20) << Qt::LeftButton << 1 << 0;
    QTest::newRow("on a child that takes the press") << QPoint(350, 20) << Qt::LeftButton << 0 << 1;
    QTest::newRow("below the region") << QPoint(50, 200) << Qt::LeftButton << 0 << 0;
    QTest::newRow("right button on the region") << QPoint(50, 20) << Qt::RightButton << 0 << 0;
}

void TestWindowControls::singlePressMovesOnlyFromTheRegionItself()
{
    QFETCH(QPoint, position);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, moves);
    QFETCH(int, buttonPresses);

    TitleBarWindow w(true);
    // Clicks are sent only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTest::mouseClick(&w.window, button, Qt::NoModifier, position);

    QCOMPARE(w.region->moves, moves);
    QCOMPARE(w.region->toggles, 0);
    QCOMPARE(w.button->presses, buttonPresses);
}

void TestWindowControls::doublePressTogglesMaximizeOnlyWhenResizable_data()
{
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<int>("moves");

    QTest::newRow("resizable window") << true << QPoint(50, 20) << 1 << 1;
    // The first press still starts a move; the second one does nothing at all, which is why one
    // move and no toggle are expected.
    QTest::newRow("fixed-size window") << false << QPoint(50, 20) << 0 << 1;
    QTest::newRow("on a child that takes the press") << true << QPoint(350, 20) << 0 << 0;
}

void TestWindowControls::doublePressTogglesMaximizeOnlyWhenResizable()
{
    QFETCH(bool, resizable);
    QFETCH(QPoint, position);
    QFETCH(int, toggles);
    QFETCH(int, moves);

    TitleBarWindow w(resizable);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTest::mouseDClick(&w.window, Qt::LeftButton, Qt::NoModifier, position);

    // The first press of the pair starts a move; the second one toggles instead of moving again.
    QCOMPARE(w.region->toggles, toggles);
    QCOMPARE(w.region->moves, moves);

    // A third press begins a new pair.
    QTest::mousePress(&w.window, Qt::LeftButton, Qt::NoModifier, position);
    QCOMPARE(w.region->toggles, toggles);
    // In the resizable row moves go from 1 to 2 while toggles stay at 1, so the third press was
    // not paired with the second. On the press-taking child both stay at 0.
    QCOMPARE(w.region->moves, moves * 2);
}

void TestWindowControls::separateClicksAreNotADoublePress()
{
    TitleBarWindow w(true);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // QTest spaces clicks further apart than the double-click interval.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    QCOMPARE(w.region->moves, 2);
    // The same two presses as in a double click, but too far apart: two moves and no toggle, where
    // a double click gives one of each.
    QCOMPARE(w.region->toggles, 0);
}

void TestWindowControls::toggleMaximizeMaximizesAndRestores()
{
    QQuickWindow window;
    window.resize(200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowOps ops(&window);
    QVERIFY(ops.resizable());
    QVERIFY(!ops.isMaximized());

    ops.toggleMaximize();
    // The window state changes asynchronously, so it is polled instead of read right after the
    // call.
    QTRY_VERIFY(ops.isMaximized());
    // The platform decides the maximized size (less any frame); it is larger, and no longer ours.
    QTRY_VERIFY(window.width() > 200 && window.height() > 150);

    ops.toggleMaximize();
    QTRY_VERIFY(!ops.isMaximized());
    QTRY_COMPARE(window.size(), QSize(200, 150));
}

void TestWindowControls::fixedSizeWindowIsNotResizableAndDoesNotMaximize()
{
    QQuickWindow window;
    WindowOps ops(&window);
    // Connected before the limits are set, so that the change from resizable to fixed is seen.
    QSignalSpy resizableChanged(&ops, &WindowOps::resizableChanged);
    window.setMinimumSize(QSize(400, 520));
    window.setMaximumSize(QSize(400, 520));
    window.resize(400, 520);
    QVERIFY(!ops.resizable());
    // Setting the minimum alone leaves room to grow; only together do the two limits fix the size,
    // so one notice is expected for the three calls.
    QCOMPARE(resizableChanged.size(), 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ops.toggleMaximize();
    // Nothing is expected to happen, so there is no state to poll for; handling pending events
    // gives an unwanted maximize the chance to show.
    QCoreApplication::processEvents();
    QVERIFY(!ops.isMaximized());
    QCOMPARE(window.size(), QSize(400, 520));
}

void TestWindowControls::resizedReportsPhysicalPixels()
{
    QQuickWindow window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowOps ops(&window);
    QSignalSpy resized(&ops, &WindowOps::resized);
    const qreal ratio = window.devicePixelRatio();
    QCOMPARE(ratio, 2.0); // set in main() below

    window.resize(250, 150);
    QTRY_COMPARE(resized.size(), 1);
    // 250 × 150 logical pixels at a ratio of 2 are 500 × 300 physical ones.
    QCOMPARE(resized.last(), (QList<QVariant> { 500, 300 }));

    ops.toggleMaximize();
    QTRY_COMPARE(resized.size(), 2);
    // The platform chooses the maximized size, so the expected value is worked out from the window
    // itself.
    const QSize maximized = window.size() * ratio;
    QVERIFY(maximized.width() > 500);
    QCOMPARE(resized.last(), (QList<QVariant> { maximized.width(), maximized.height() }));
    ops.toggleMaximize();
    QTRY_COMPARE(resized.size(), 3);
    QCOMPARE(resized.last(), (QList<QVariant> { 500, 300 }));
}

void TestWindowControls::minimizeAndClose()
{
    QQuickWindow window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowOps ops(&window);

    ops.minimize();
    // Window states are flags that can be combined, so the minimized bit is tested instead of
    // comparing the whole value.
    QTRY_VERIFY(window.windowStates() & Qt::WindowMinimized);

    ops.close();
    QTRY_VERIFY(!window.isVisible());
}

int main(int argc, char *argv[])
{
    // Physical and logical pixels differ, so the size notices show which one they carry.
    qputenv("QT_SCALE_FACTOR", "2");
    // Qt reads the scale factor while the application object is being built, so the variable has
    // to be set before this line.
    QGuiApplication app(argc, argv);
    TestWindowControls test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowcontrols.moc"
