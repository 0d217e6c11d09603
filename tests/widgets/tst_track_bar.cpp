/*
 * Drives a vertical track bar and its value range with key, mouse, wheel, timer, accessibility and
 * paint events, and checks the resulting position, the sequence of OnChange calls and where an
 * exception ends up. Two contracts run through the tests: a setter reports only a position that
 * really changed and lets an exception reach its caller, while a user's step reports even an
 * unchanged position and sends the exception to the installed display. A Fixture ties a range to a
 * bar and logs each reported position, so most checks compare whole logs. Painting is checked by
 * comparing pictures and by a paint device that counts lines. The display and the accessibility
 * hook must be installed before the first test.
 */
#include "widgets/track_bar/track_bar.hpp"
#include "widgets/track_bar/track_bar_accessibility.hpp"

#include "page/track_range.hpp"
#include "widgets/guarded.hpp"
#include "widgets/running_drag.hpp"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPaintEngine>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>

using tesmira::TrackBar;
using Positions = QList<qint64>;

namespace {

// The form's geometry: a thumb of 20 travels 528 pixels, one pixel per value when Max is 528.
constexpr int kWidth = 45;
constexpr int kHeight = 548;
// The travel is the height less the thumb: 548 - 20 = 528. Pixel positions in the tests are
// derived from it, so these constants must change together.
constexpr int kTravel = 528;
constexpr int kX = 22;
constexpr qint64 k64GiBMax = 68719476735; // the last offset of a 64 GiB file
// Half of k64GiBMax is 34359738367.5, which rounds up to this value. It also exceeds 32 bits: cut
// to 32 bits it would become 0, so a narrowed position shows at once.
constexpr qint64 k2Pow35 = 34359738368;

// What the exception display was given, in order. It is global because the display is a plain
// function; init() empties it before each test.
QStringList g_shown;
// A bar painted again while the exception display is on show, as one under an error box is.
TrackBar *g_paintedUnderDisplay = nullptr;

// Stands in for the error box. The message is logged before the nested paint, so a failure in that
// paint meets a display that is already on show.
void recordException(const std::exception &error)
{
    g_shown << QString::fromUtf8(error.what());
    if (g_paintedUnderDisplay) {
        QImage image(g_paintedUnderDisplay->size(), QImage::Format_ARGB32_Premultiplied);
        g_paintedUnderDisplay->render(&image);
    }
}

// A style whose slider drawing fails, as drawing out of memory would.
class FailingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // The exception is thrown in the middle of a paint, so it travels through the bar's own
    // painting code. Other complex controls are still drawn by the base style.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        if (control == CC_Slider)
            throw std::runtime_error("Out of memory");
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// A track bar of the form's size whose OnChange records the Position it sees; show() puts it in
// an active window.
struct Fixture
{
    // The order matters: Position is clamped to Max, so Max goes first, and OnChange is connected
    // last so that the setup leaves no entry in seen.
    explicit Fixture(qint64 max, qint64 position = 0, qint64 pageSize = 2)
    {
        range.setMax(max);
        range.setPosition(position);
        bar.setPageSize(pageSize);
        bar.resize(kWidth, kHeight);
        range.OnChange = [this] { seen << range.Position(); };
    }

    // Keyboard focus needs an active window, so tests that send keys must check this result; it is
    // false if the window does not become active within Qt's waiting time.
    [[nodiscard]] bool show()
    {
        bar.show();
        bar.activateWindow();
        return QTest::qWaitForWindowActive(&bar);
    }

    // The program's page display: rounds the position down to a whole row of 16 bytes.
    void roundLikeTheProgram()
    {
        // The nested setPosition calls this handler again, and the recursion ends because an
        // unchanged position is not reported. From 64 to 65: 65 is logged, 64 is set and logged,
        // then 64 is set once more without a call.
        range.OnChange = [this] {
            seen << range.Position();
            range.setPosition(range.Position() / 16 * 16);
        };
    }

    // Takes Qt's angle units, 120 to a notch; a negative angle turns down, towards larger values.
    // The event bypasses QTest, so a bar that refuses it causes no QTest warning.
    void turnWheel(int angle)
    {
        const QPointF at(kX, kHeight / 2.0);
        QWheelEvent event(at, bar.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &event);
    }

    // Declared before the bar, which is constructed from it, so the range is also destroyed after
    // the bar.
    tesmira::TrackRange range;
    TrackBar bar {range};
    Positions seen;
};

// The widget's picture. Fusion draws tick marks in another colour while its pixmap cache lacks
// the thumb (a QSlider's too), so the second of two pictures is the one to compare.
QImage rendered(TrackBar &bar)
{
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    for (int pass = 0; pass < 2; ++pass) {
        // Clears the uninitialised pixels before the first pass and the first picture before the
        // second, since render() paints over what is there.
        image.fill(Qt::transparent);
        bar.render(&image);
    }
    return image;
}

// A paint device that draws nothing and counts the lines painted on it (the tick marks).
class LineCounter : public QPaintDevice
{
public:
    explicit LineCounter(QSize size)
        : m_size(size)
    { }

    // QPainter asks a const device for a mutable engine, hence the mutable member. The count is
    // never reset, so each measurement takes a new LineCounter.
    [[nodiscard]] QPaintEngine *paintEngine() const override { return &m_engine; }
    [[nodiscard]] int lines() const { return m_engine.lines; }

protected:
    // QPainter and the style read size, resolution and depth from here. The answers describe a
    // 32-bit device of 96 dpi with a pixel ratio of 1, so a line in widget pixels is a line on the
    // device.
    [[nodiscard]] int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this metric as the ratio multiplied by its fixed scale; the bare scale
            // therefore means the same ratio of 1 as above.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        // Claiming all features makes QPainter hand its calls straight to this engine instead of
        // emulating some of them by other primitives.
        Engine()
            : QPaintEngine(AllFeatures)
        { }

        using QPaintEngine::drawPolygon;
        // Returning true lets the painter become active; with false it would refuse to paint and
        // the count would stay 0.
        bool begin(QPaintDevice * /*device*/) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState & /*state*/) override { }
        void drawPixmap(const QRectF & /*r*/, const QPixmap & /*pm*/,
                        const QRectF & /*sr*/) override
        { }
        void drawPolygon(const QPointF * /*points*/, int /*count*/,
                         PolygonDrawMode /*mode*/) override
        { }
        void drawPath(const QPainterPath & /*path*/) override { }
        // Both overloads count, because a painter may pass lines with whole or fractional
        // coordinates. Lines that arrive inside a path or a pixmap are not counted.
        void drawLines(const QLineF * /*lines*/, int count) override { lines += count; }
        void drawLines(const QLine * /*lines*/, int count) override { lines += count; }
        [[nodiscard]] Type type() const override { return User; }

        int lines = 0;
    };

    QSize m_size;
    mutable Engine m_engine;
};

// These enums let a data row name the action that the test function then performs in a switch.
enum class Setter { Position, Max, Min, PageSize, LineSize, Disable };
enum class Input { Key, Click, Wheel };
enum class Cancel { CancelDrag, RunningDrag, Disable, FocusLoss };

} // namespace

// QFETCH and addColumn carry the enums through QVariant, which needs them declared as metatypes.
// The macro must stand at global scope, so it follows the closed namespace.
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Cancel)

class TestTrackBar : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs private slots as tests in the order of declaration, calling a _data slot first
    // to fill the rows of its namesake. initTestCase() runs once and init() before each row.
    void initTestCase();
    void init();

    void freshBar();
    void setters_data();
    void setters();
    void keySteps_data();
    void keySteps();
    void autoRepeatedKey();
    void otherKeysPassThrough();
    void tabStop_data();
    void tabStop();
    void programRounding_data();
    void programRounding();
    void drag_data();
    void drag();
    void dragSnapsToProgramPage();
    void clickBesideThumb_data();
    void clickBesideThumb();
    void repeatStopsAtPointer_data();
    void repeatStopsAtPointer();
    void otherButtonsDoNothing();
    void disabledTakesNoInput();
    void wheel_data();
    void wheel();
    void accessibleValue();
    void accessibleSetCurrentValue();
    void userStepFailureReachesDisplay_data();
    void userStepFailureReachesDisplay();
    void setterFailureReachesCaller_data();
    void setterFailureReachesCaller();
    void cancelEndsMouseAction_data();
    void cancelEndsMouseAction();
    void paintFailureShownLater();
    void painting_data();
    void painting();
    void tickCount_data();
    void tickCount();
    void ticksStayApart_data();
    void ticksStayApart();
};

void TestTrackBar::initTestCase()
{
    // From here on, an exception caught in a user's step or in a paint lands in g_shown instead of
    // opening a box that would block the test.
    tesmira::setExceptionDisplay(recordException);
    tesmira::installTrackBarAccessibility();
    // Fixes the desktop setting that the wheel rows rely on: one notch is three lines.
    QApplication::setWheelScrollLines(3);
}

void TestTrackBar::init()
{
    g_shown.clear();
}

// A bar as constructed, at the form's size: the range 0 to 10 with a mark per value, a line step
// of 1 and a page step of 2, and the focus taken by a click.
void TestTrackBar::freshBar()
{
    tesmira::TrackRange range;
    TrackBar bar(range);
    Positions seen;
    range.OnChange = [&] { seen << range.Position(); };
    bar.resize(kWidth, kHeight);
    bar.show();
    bar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&bar));

    // The values 0 to 10 with a mark each give 11 lines.
    LineCounter counter(bar.size());
    bar.render(&counter);
    QCOMPARE(counter.lines(), 11);

    // Focus is dropped first, so that hasFocus() below proves that the click took it. The click on
    // the last pixel row lies below the thumb and also moves the bar by one page, from 0 to 2.
    bar.clearFocus();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(kX, kHeight - 1));
    QVERIFY(bar.hasFocus());
    QTest::keyClick(&bar, Qt::Key_Down);
    QTest::keyClick(&bar, Qt::Key_End);
    QTest::keyClick(&bar, Qt::Key_PageUp);
    // Each position appears twice, once for the press and once for the release: the click gives 2,
    // Down 3, End 10, and Page Up 10 - 2 = 8.
    QCOMPARE(seen, (Positions {2, 2, 3, 3, 10, 10, 8, 8}));
}

void TestTrackBar::setters_data()
{
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<Positions>("seen");

    // In the rows below, seen holds one entry when the clamped position differs from the old one
    // and none otherwise. Moving to 500 with Max 100 reports 100, but reports nothing if the bar
    // already stood at 100.
    QTest::newRow("position changed")
        << 100LL << 0LL << Setter::Position << 37LL << 37LL << Positions {37};
    QTest::newRow("position unchanged")
        << 100LL << 37LL << Setter::Position << 37LL << 37LL << Positions {};
    QTest::newRow("position above max")
        << 100LL << 0LL << Setter::Position << 500LL << 100LL << Positions {100};
    QTest::newRow("above max, already at max")
        << 100LL << 100LL << Setter::Position << 500LL << 100LL << Positions {};
    QTest::newRow("position below min")
        << 100LL << 5LL << Setter::Position << -3LL << 0LL << Positions {0};
    // Cut to 32 bits, 2^35 + 1 would become 1, so this row catches any narrowing on the way.
    QTest::newRow("position past 4 GiB") << k64GiBMax << 0LL << Setter::Position << k2Pow35 + 1
                                         << k2Pow35 + 1 << Positions {k2Pow35 + 1};
    // Max is -1 for an empty file, which leaves Max below Min. Position then stays at 0 whatever
    // is asked for, and never becomes -1.
    QTest::newRow("position while max is -1")
        << -1LL << 0LL << Setter::Position << 5LL << 0LL << Positions {};
    QTest::newRow("max below position")
        << 100LL << 50LL << Setter::Max << 20LL << 20LL << Positions {20};
    QTest::newRow("max at position")
        << 100LL << 50LL << Setter::Max << 50LL << 50LL << Positions {};
    QTest::newRow("max -1 from position 0")
        << 100LL << 0LL << Setter::Max << -1LL << 0LL << Positions {};
    QTest::newRow("max -1 from position 50")
        << 100LL << 50LL << Setter::Max << -1LL << 0LL << Positions {0};
    QTest::newRow("max raised") << 100LL << 50LL << Setter::Max << k64GiBMax << 50LL
                                << Positions {};
    // Raising Min above the position pushes the position up just as lowering Max pushes it down: 5
    // becomes 8 and is reported once.
    QTest::newRow("min above position")
        << 100LL << 5LL << Setter::Min << 8LL << 8LL << Positions {8};
    QTest::newRow("min below position")
        << 100LL << 5LL << Setter::Min << 2LL << 5LL << Positions {};
    // Step sizes and the enabled state do not touch the position, so none of the last three rows
    // may cause a report.
    QTest::newRow("page size") << 100LL << 5LL << Setter::PageSize << 32LL << 5LL << Positions {};
    QTest::newRow("line size") << 100LL << 5LL << Setter::LineSize << 16LL << 5LL << Positions {};
    QTest::newRow("disable") << 100LL << 5LL << Setter::Disable << 0LL << 5LL << Positions {};
}

void TestTrackBar::setters()
{
    QFETCH(qint64, max);
    QFETCH(qint64, position);
    QFETCH(Setter, setter);
    QFETCH(qint64, value);
    QFETCH(qint64, expected);
    QFETCH(Positions, seen);

    // The starting position is not in f.seen, so the log compared at the end holds only what this
    // one setter caused.
    Fixture f(max, position);
    switch (setter) {
    case Setter::Position:
        f.range.setPosition(value);
        break;
    case Setter::Max:
        f.range.setMax(value);
        QCOMPARE(f.range.Max(), value);
        break;
    case Setter::Min:
        f.range.setMin(value);
        QCOMPARE(f.range.Min(), value);
        break;
    case Setter::PageSize:
        f.bar.setPageSize(value);
        break;
    case Setter::LineSize:
        f.bar.setLineSize(value);
        break;
    case Setter::Disable:
        f.bar.setEnabled(false);
        break;
    }
    QCOMPARE(f.range.Position(), expected);
    QCOMPARE(f.seen, seen);
}

void TestTrackBar::keySteps_data()
{
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("pageSize");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("Down") << 100LL << 2LL << 0LL << int(Qt::Key_Down) << 1LL;
    QTest::newRow("Right") << 100LL << 2LL << 0LL << int(Qt::Key_Right) << 1LL;
    QTest::newRow("Up") << 100LL << 2LL << 5LL << int(Qt::Key_Up) << 4LL;
    QTest::newRow("Left") << 100LL << 2LL << 5LL << int(Qt::Key_Left) << 4LL;
    // At a limit the key moves nothing but is still reported, as the test function expects of each
    // row; a setter would stay silent here.
    QTest::newRow("Up at 0") << 100LL << 2LL << 0LL << int(Qt::Key_Up) << 0LL;
    QTest::newRow("Down at max") << 100LL << 2LL << 100LL << int(Qt::Key_Down) << 100LL;
    QTest::newRow("Page Down") << 100LL << 32LL << 10LL << int(Qt::Key_PageDown) << 42LL;
    // 90 + 32 = 122 is beyond Max and ends at 100.
    QTest::newRow("Page Down near max") << 100LL << 32LL << 90LL << int(Qt::Key_PageDown) << 100LL;
    QTest::newRow("Page Up") << 100LL << 32LL << 50LL << int(Qt::Key_PageUp) << 18LL;
    // 10 - 32 = -22 is below Min and ends at 0.
    QTest::newRow("Page Up near 0") << 100LL << 32LL << 10LL << int(Qt::Key_PageUp) << 0LL;
    QTest::newRow("Home") << 100LL << 2LL << 50LL << int(Qt::Key_Home) << 0LL;
    QTest::newRow("End") << 100LL << 2LL << 50LL << int(Qt::Key_End) << 100LL;
    QTest::newRow("End of an empty file") << -1LL << 32LL << 0LL << int(Qt::Key_End) << 0LL;
    QTest::newRow("End of 64 GiB") << k64GiBMax << 32LL << 0LL << int(Qt::Key_End) << k64GiBMax;
    QTest::newRow("Page Down past 4 GiB")
        << k64GiBMax << 32LL << k2Pow35 << int(Qt::Key_PageDown) << k2Pow35 + 32;
}

void TestTrackBar::keySteps()
{
    QFETCH(qint64, max);
    QFETCH(qint64, pageSize);
    QFETCH(qint64, start);
    QFETCH(int, key);
    QFETCH(qint64, expected);

    Fixture f(max, start, pageSize);
    QVERIFY(f.show());
    // Press and release are sent apart to show that the press moves and reports, while the release
    // only reports the same position again.
    QTest::keyPress(&f.bar, Qt::Key(key));
    QCOMPARE(f.range.Position(), expected);
    QCOMPARE(f.seen, Positions {expected});
    QTest::keyRelease(&f.bar, Qt::Key(key));
    QCOMPARE(f.seen, (Positions {expected, expected}));
}

// A held key moves at every repeated press, but the releases between the repeats must not report;
// only the final, real release does.
void TestTrackBar::autoRepeatedKey()
{
    Fixture f(100);
    QVERIFY(f.show());
    QTest::simulateEvent(&f.bar, true, Qt::Key_Down, Qt::NoModifier, QString(), false);
    for (int repeat = 0; repeat < 2; ++repeat) {
        // The last argument marks the event as an auto-repeat. Each round is a release followed by
        // a press, the pairs in which some platforms deliver a held key.
        QTest::simulateEvent(&f.bar, false, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QTest::simulateEvent(&f.bar, true, Qt::Key_Down, Qt::NoModifier, QString(), true);
    }
    QCOMPARE(f.seen, (Positions {1, 2, 3}));
    QTest::simulateEvent(&f.bar, false, Qt::Key_Down, Qt::NoModifier, QString(), false);
    // Three presses give 1, 2 and 3, and the real release adds the second 3. Had the repeated
    // releases counted, there would be two more entries.
    QCOMPARE(f.seen, (Positions {1, 2, 3, 3}));
}

void TestTrackBar::otherKeysPassThrough()
{
    Fixture f(100, 50);
    QVERIFY(f.show());
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_Plus}) {
        // A key event starts out accepted, so a false isAccepted() shows that the bar ignored it
        // and left it for a parent widget or a dialog.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&f.bar, &press);
        QVERIFY2(!press.isAccepted(), qPrintable(QKeySequence(key).toString()));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&f.bar, &release);
    }
    QCOMPARE(f.range.Position(), 50);
    QCOMPARE(f.seen, Positions {});
}

void TestTrackBar::tabStop_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled") << true;
    QTest::newRow("disabled") << false;
}

void TestTrackBar::tabStop()
{
    QFETCH(bool, enabled);

    tesmira::TrackRange range;
    QWidget window;
    // Tab follows the order in which the siblings are created: before, bar, after.
    auto *before = new QPushButton("before", &window);
    auto *bar = new TrackBar(range, &window);
    auto *after = new QPushButton("after", &window);
    before->setGeometry(0, 0, 80, 25);
    bar->setGeometry(0, 30, kWidth, kHeight);
    after->setGeometry(0, 600, 80, 25);
    window.resize(100, 640);
    bar->setEnabled(enabled);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QVERIFY(before->hasFocus());

    QTest::keyClick(before, Qt::Key_Tab);
    // A disabled bar is skipped, so the first Tab lands on the button after it and the second
    // wraps round to the first button. The casts give both branches one pointer type.
    QCOMPARE(QApplication::focusWidget(), enabled ? static_cast<QWidget *>(bar) : after);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), enabled ? static_cast<QWidget *>(after) : before);
    QCOMPARE(range.Position(), 0);
}

void TestTrackBar::programRounding_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<Positions>("seen");

    // From page start 64 of a file whose last offset is 1000, page step 32.
    QTest::newRow("Down keeps the page") << int(Qt::Key_Down) << 64LL << Positions {65, 64, 64};
    // 63 / 16 * 16 = 48, so a single line step up goes back a whole row.
    QTest::newRow("Up goes one row back") << int(Qt::Key_Up) << 48LL << Positions {63, 48, 48};
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 96LL << Positions {96, 96};
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 32LL << Positions {32, 32};
    QTest::newRow("Home") << int(Qt::Key_Home) << 0LL << Positions {0, 0};
    QTest::newRow("End shows the last row")
        << int(Qt::Key_End) << 992LL << Positions {1000, 992, 992};
}

void TestTrackBar::programRounding()
{
    QFETCH(int, key);
    QFETCH(qint64, expected);
    QFETCH(Positions, seen);

    Fixture f(1000, 64, 32);
    f.roundLikeTheProgram();
    QVERIFY(f.show());
    QTest::keyClick(&f.bar, Qt::Key(key));
    QCOMPARE(f.range.Position(), expected);
    QCOMPARE(f.seen, seen);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&f.bar);
    QVERIFY(accessible && accessible->valueInterface());
    // A screen reader must hear the position that the handler settled on, not the one the key
    // first asked for.
    QCOMPARE(accessible->valueInterface()->currentValue().toLongLong(), expected);
}

void TestTrackBar::drag_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<qint64>("expected");

    // The thumb covers pixels 0 to 19 at Min and 528 to 547 at Max; each press hits its middle.
    QTest::newRow("down to the bottom") << 0LL << 10 << QList<int> {300, kHeight - 1} << k64GiBMax;
    // A pointer far outside the bar is held to the ends of the range, so the large distance must
    // neither overflow nor pass Max.
    QTest::newRow("far below the bar") << 0LL << 10 << QList<int> {5000} << k64GiBMax;
    QTest::newRow("up to the top") << k64GiBMax << 538 << QList<int> {200, 10} << 0LL;
    QTest::newRow("far above the bar") << k64GiBMax << 538 << QList<int> {-5000} << 0LL;
    // The press at 10 and the move to 274 are 264 pixels apart, half of the 528 of travel, which
    // gives half the range: 2^35 after rounding.
    QTest::newRow("to the middle") << 0LL << 10 << QList<int> {100, kTravel / 2 + 10} << k2Pow35;
}

void TestTrackBar::drag()
{
    QFETCH(qint64, start);
    QFETCH(int, pressY);
    QFETCH(QList<int>, moves);
    QFETCH(qint64, expected);

    Fixture f(k64GiBMax, start);
    QVERIFY(f.show());
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(kX, pressY));
    // Taking hold of the thumb reports nothing. Each move then reports once and the release once
    // more, which is why the final count is moves.size() + 1.
    QCOMPARE(f.seen, Positions {});
    for (const int y : moves)
        QTest::mouseMove(&f.bar, QPoint(kX, y));
    QCOMPARE(f.range.Position(), expected);
    QCOMPARE(f.seen.size(), moves.size());
    QCOMPARE(f.seen.last(), expected);
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(kX, moves.last()));
    QCOMPARE(f.seen.size(), moves.size() + 1);
    QCOMPARE(f.seen.last(), expected);
}

// The drag is measured from where the thumb was taken, not from the position the handler rounded
// it to; otherwise a slow drag could never leave the row it started in.
void TestTrackBar::dragSnapsToProgramPage()
{
    Fixture f(kTravel);
    f.roundLikeTheProgram();
    QVERIFY(f.show());
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(kX, 10));
    QTest::mouseMove(&f.bar, QPoint(kX, 10 + 37));
    QCOMPARE(f.range.Position(), 32);
    QTest::mouseMove(&f.bar, QPoint(kX, 10 + 38));
    // The pointer is now 38 pixels from the press, so the drag asks for 38, as the log below
    // shows. One pixel added to the rounded 32 would have asked for 33.
    QCOMPARE(f.range.Position(), 32);
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(kX, 10 + 38));
    QCOMPARE(f.seen, (Positions {37, 32, 38, 32, 32}));
}

void TestTrackBar::clickBesideThumb_data()
{
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("y");
    QTest::addColumn<Positions>("seen");

    // Page step 32; the thumb lies at pixels 0 to 19 for Min and 528 to 547 for Max.
    QTest::newRow("below the thumb") << 1000LL << 0LL << 300 << Positions {32, 32};
    // Row 20 is the first one below a thumb at Min and pages to 32, while row 19 still holds the
    // thumb and only reports its release.
    QTest::newRow("just below the thumb") << 1000LL << 0LL << 20 << Positions {32, 32};
    QTest::newRow("on the thumb's last row") << 1000LL << 0LL << 19 << Positions {0};
    QTest::newRow("above the thumb") << 1000LL << 1000LL << 100 << Positions {968, 968};
    QTest::newRow("just above the thumb") << 1000LL << 1000LL << 527 << Positions {968, 968};
    QTest::newRow("on the thumb's first row") << 1000LL << 1000LL << 528 << Positions {1000};
    // With 10 of 1000 the thumb begins near pixel 5, as 10 * 528 / 1000 is 5.28, so row 1 lies
    // above it. 10 - 32 is then clamped to 0.
    QTest::newRow("less than a page from Min") << 1000LL << 10LL << 1 << Positions {0, 0};
    QTest::newRow("64 GiB, above the thumb")
        << k64GiBMax << k64GiBMax << 100 << Positions {k64GiBMax - 32, k64GiBMax - 32};
}

void TestTrackBar::clickBesideThumb()
{
    QFETCH(qint64, max);
    QFETCH(qint64, start);
    QFETCH(int, y);
    QFETCH(Positions, seen);

    Fixture f(max, start, 32);
    QVERIFY(f.show());
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(kX, y));
    // The last expected entry belongs to the release, so it is left out here. For a click on the
    // thumb nothing remains, as such a press reports nothing.
    QCOMPARE(f.seen, seen.mid(0, seen.size() - 1));
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(kX, y));
    QCOMPARE(f.range.Position(), seen.last());
    QCOMPARE(f.seen, seen);
}

void TestTrackBar::repeatStopsAtPointer_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("y");
    QTest::addColumn<qint64>("last");

    // One value per pixel, page step 32: the thumb's top row is its position.
    QTest::newRow("down") << 0LL << 300 << 288LL; // stops with the thumb on 288 .. 307
    // From 112 the pointer at 100 is still above the thumb, so one more step goes to 80. The thumb
    // now covers 80 to 99 and has passed the pointer; the repeat ends there and must not turn
    // back.
    QTest::newRow("up") << qint64(kTravel) << 100 << 80LL; // stops once the thumb passed 100
    // The pointer is never reached here, so the end of the range stops the repeat: 16 steps reach
    // 512 and the next is held at 528 instead of 544.
    QTest::newRow("below the bar") << 0LL << kHeight + 50 << qint64(kTravel);
}

void TestTrackBar::repeatStopsAtPointer()
{
    QFETCH(qint64, start);
    QFETCH(int, y);
    QFETCH(qint64, last);

    Fixture f(kTravel, start, 32);
    QVERIFY(f.show());
    // The repeat timer is driven here tick by tick, so no test waits for it.
    const auto repeatTimer = [&f]() -> std::optional<QAbstractEventDispatcher::TimerInfo> {
        // Asks the event dispatcher which timers belong to the bar; none means that the repeat has
        // stopped. Only the first is used, so a second timer on the bar would confuse this test.
        const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&f.bar);
        if (timers.isEmpty())
            return std::nullopt;
        return timers.first();
    };

    QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(kX, y));
    QCOMPARE(f.seen.size(), 1);
    // The signed page step towards the pointer; the press itself makes the first one.
    const qint64 direction = start < last ? 32 : -32;
    QCOMPARE(f.seen.first(), start + direction);
    auto timer = repeatTimer();
    if (!timer)
        QFAIL("no repeat timer runs");
    // A longer first wait, 400 ms against 100 ms for the later ones, keeps a short click from
    // paging twice.
    QCOMPARE(timer->interval, 400);
    // The bound of 100 ticks ends the loop if the repeat never stops, and the check after the loop
    // then fails instead of the test hanging.
    for (int tick = 0; tick < 100 && timer; ++tick) {
        QTimerEvent event(timer->timerId);
        QApplication::sendEvent(&f.bar, &event);
        // The timer is looked up again after each tick, because restarting with another interval
        // may give it a new id and stopping leaves none.
        timer = repeatTimer();
        if (timer)
            QCOMPARE(timer->interval, 100);
    }
    QVERIFY(!timer);
    QCOMPARE(f.range.Position(), last);
    for (int step = 0; step < f.seen.size(); ++step)
        QCOMPARE(f.seen[step], std::clamp(start + (step + 1) * direction, 0LL, qint64(kTravel)));

    // After the repeat has ended by itself, the release must still report once, at the position
    // reached.
    const qsizetype steps = f.seen.size();
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(kX, y));
    QCOMPARE(f.seen.size(), steps + 1);
    QCOMPARE(f.seen.last(), last);
}

void TestTrackBar::otherButtonsDoNothing()
{
    Fixture f(1000, 0, 32);
    QVERIFY(f.show());
    // Each button is tried below the thumb, where the left one would page, and on the thumb with a
    // move, where the left one would drag.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(&f.bar, button, {}, QPoint(kX, 300));
        QTest::mouseRelease(&f.bar, button, {}, QPoint(kX, 300));
        QTest::mousePress(&f.bar, button, {}, QPoint(kX, 10));
        QTest::mouseMove(&f.bar, QPoint(kX, 400));
        QTest::mouseRelease(&f.bar, button, {}, QPoint(kX, 400));
    }
    QCOMPARE(f.range.Position(), 0);
    QCOMPARE(f.seen, Positions {});
}

void TestTrackBar::disabledTakesNoInput()
{
    Fixture f(1000, 0, 32);
    f.bar.setEnabled(false);
    QVERIFY(f.show());
    // Qt hands no input to a disabled widget; QTest says so once for each event.
    const auto refused = [](int events) {
        for (int event = 0; event < events; ++event)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("event.* not accepted by receiving widget"));
    };

    refused(2);
    QTest::keyClick(&f.bar, Qt::Key_Down);
    refused(2);
    QTest::keyClick(&f.bar, Qt::Key_End);
    refused(2);
    QTest::mouseClick(&f.bar, Qt::LeftButton, {}, QPoint(kX, 300));
    refused(3);
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(kX, 10));
    QTest::mouseMove(&f.bar, QPoint(kX, 400));
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(kX, 400));
    f.turnWheel(-120);
    QCOMPARE(f.range.Position(), 0);
    QCOMPARE(f.seen, Positions {});

    // The refused events must leave nothing behind: the first key after enabling makes a plain
    // step from 0 to 1.
    f.bar.setEnabled(true);
    QTest::keyClick(&f.bar, Qt::Key_Down);
    QCOMPARE(f.range.Position(), 1);
}

void TestTrackBar::wheel_data()
{
    QTest::addColumn<qint64>("lineSize");
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<Positions>("seen");

    // From position 10 of 100, three lines to a notch.
    QTest::newRow("a notch down") << 1LL << QList<int> {-120} << Positions {13};
    QTest::newRow("a notch up") << 1LL << QList<int> {120} << Positions {7};
    QTest::newRow("line size 5") << 5LL << QList<int> {-120} << Positions {25};
    // Partial turns add up. Two of 60 make one notch and one report, while a single half, as in
    // the next row, reports nothing yet.
    QTest::newRow("two half notches") << 1LL << QList<int> {-60, -60} << Positions {13};
    QTest::newRow("half a notch") << 1LL << QList<int> {-60} << Positions {};
    // An angle of 240 is two steps with a report each, not one step of 6.
    QTest::newRow("two notches at once") << 1LL << QList<int> {-240} << Positions {13, 16};
    QTest::newRow("up past Min") << 1LL << QList<int> {120, 120, 120, 120}
                                 << Positions {7, 4, 1, 0};
    // 10 + 150 is clamped to 100. The second notch cannot move further but is reported all the
    // same, as for keys.
    QTest::newRow("down to Max") << 50LL << QList<int> {-120, -120} << Positions {100, 100};
}

void TestTrackBar::wheel()
{
    QFETCH(qint64, lineSize);
    QFETCH(QList<int>, angles);
    QFETCH(Positions, seen);

    Fixture f(100, 10);
    f.bar.setLineSize(lineSize);
    QVERIFY(f.show());
    for (const int angle : angles)
        f.turnWheel(angle);
    QCOMPARE(f.seen, seen);
    QCOMPARE(f.range.Position(), seen.isEmpty() ? 10 : seen.last());
}

void TestTrackBar::accessibleValue()
{
    Fixture f(k64GiBMax, k2Pow35 + 1);
    f.bar.setLineSize(16);
    QVERIFY(f.show());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&f.bar);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Slider);
    QAccessibleValueInterface *value = accessible->valueInterface();
    QVERIFY(value);
    // The value must be a 64-bit integer in the QVariant; a narrower type could not hold the
    // positions used here.
    QCOMPARE(value->currentValue().typeId(), QMetaType::LongLong);
    QCOMPARE(value->currentValue().toLongLong(), k2Pow35 + 1);
    QCOMPARE(value->maximumValue().toLongLong(), k64GiBMax);
    QCOMPARE(value->minimumValue().toLongLong(), 0);
    QCOMPARE(value->minimumStepSize().toLongLong(), 16);
    QCOMPARE(accessible->text(QAccessible::Value), QString::number(k2Pow35 + 1));
    QVERIFY(!accessible->state().disabled);

    QTest::keyClick(&f.bar, Qt::Key_End);
    // The interface obtained before the key press answers with the new position, so it reads the
    // bar at each call and keeps no copy. The same holds for the disabled state below.
    QCOMPARE(value->currentValue().toLongLong(), k64GiBMax);
    f.bar.setEnabled(false);
    QVERIFY(accessible->state().disabled);
    f.bar.setEnabled(true);
    QVERIFY(!accessible->state().disabled);
}

void TestTrackBar::accessibleSetCurrentValue()
{
    Fixture f(100, 10);
    QVERIFY(f.show());
    QAccessibleValueInterface *value
        = QAccessible::queryAccessibleInterface(&f.bar)->valueInterface();
    QVERIFY(value);

    // Setting a value through accessibility reports once; there is no release that would add a
    // second entry.
    value->setCurrentValue(qlonglong(40));
    QCOMPARE(f.range.Position(), 40);
    QCOMPARE(f.seen, Positions {40});

    value->setCurrentValue(qlonglong(500));
    QCOMPARE(f.range.Position(), 100);

    // An assistive tool may do no more than the user could, so a request to a disabled bar is
    // dropped and the position stays at 100.
    f.bar.setEnabled(false);
    value->setCurrentValue(qlonglong(0));
    QCOMPARE(f.range.Position(), 100);
    f.bar.setEnabled(true);

    // A modal window of the program blocks the track bar for a screen reader as for the user.
    QDialog modal;
    modal.setModal(true);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    // Confirms that the dialog really blocks the application before the refused request is taken
    // as proof.
    QCOMPARE(QApplication::activeModalWidget(), &modal);
    value->setCurrentValue(qlonglong(20));
    QCOMPARE(f.range.Position(), 100);
    modal.hide();

    f.range.OnChange = [] { throw std::runtime_error("Disk gone"); };
    value->setCurrentValue(qlonglong(60));
    // The position is stored before OnChange runs, so it stays at 60 although the handler threw.
    // The caller sees no exception; it goes to the display.
    QCOMPARE(f.range.Position(), 60);
    QCOMPARE(g_shown, QStringList {"Disk gone"});
}

void TestTrackBar::userStepFailureReachesDisplay_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<qint64>("step");

    // The step is what one operation moves: one line for the key, one page of 2 for the click, and
    // three lines for the wheel notch.
    QTest::newRow("key") << Input::Key << 1LL;
    QTest::newRow("click beside the thumb") << Input::Click << 2LL;
    QTest::newRow("wheel") << Input::Wheel << 3LL;
}

void TestTrackBar::userStepFailureReachesDisplay()
{
    QFETCH(Input, input);
    QFETCH(qint64, step);

    Fixture f(100);
    QVERIFY(f.show());
    int calls = 0;
    // Only the first call throws, so an error that also swallowed later steps would show up in the
    // second round.
    f.range.OnChange = [&] {
        if (++calls == 1)
            throw std::runtime_error("I/O error 103");
    };
    const auto operate = [&] {
        switch (input) {
        case Input::Key:
            QTest::keyClick(&f.bar, Qt::Key_Down);
            break;
        case Input::Click:
            QTest::mouseClick(&f.bar, Qt::LeftButton, {}, QPoint(kX, 400));
            break;
        case Input::Wheel:
            f.turnWheel(-120);
            break;
        }
    };

    operate();
    QCOMPARE(g_shown, QStringList {"I/O error 103"});
    QCOMPARE(f.range.Position(), step);
    const int callsAfterFirst = calls;
    operate();
    QCOMPARE(f.range.Position(), 2 * step);
    // The failing round must make as many calls as the good one: two for a key or a click, whose
    // release still reports after the press failed, and one for the wheel.
    QCOMPARE(calls, 2 * callsAfterFirst);
    QCOMPARE(g_shown.size(), 1);
}

void TestTrackBar::setterFailureReachesCaller_data()
{
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("setPosition") << Setter::Position << 5LL;
    QTest::newRow("setMax below position") << Setter::Max << 3LL;
}

void TestTrackBar::setterFailureReachesCaller()
{
    QFETCH(Setter, setter);
    QFETCH(qint64, expected);

    Fixture f(100, 50);
    f.range.OnChange = [] { throw std::runtime_error("I/O error 103"); };
    if (setter == Setter::Position)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.range.setPosition(5));
    else
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.range.setMax(3));
    // The new position stands even though the handler threw; a setter does not roll back. The
    // empty display log shows that the error took only one way, to the caller.
    QCOMPARE(f.range.Position(), expected);
    QCOMPARE(g_shown, QStringList {});
}

void TestTrackBar::cancelEndsMouseAction_data()
{
    QTest::addColumn<Cancel>("cancel");
    QTest::addColumn<bool>("onThumb");

    QTest::newRow("cancelDrag, drag") << Cancel::CancelDrag << true;
    QTest::newRow("cancelDrag, page repeat") << Cancel::CancelDrag << false;
    QTest::newRow("running drag cancelled, drag") << Cancel::RunningDrag << true;
    QTest::newRow("running drag cancelled, page repeat") << Cancel::RunningDrag << false;
    QTest::newRow("disabled, drag") << Cancel::Disable << true;
    QTest::newRow("focus lost, drag") << Cancel::FocusLoss << true;
}

void TestTrackBar::cancelEndsMouseAction()
{
    QFETCH(Cancel, cancel);
    QFETCH(bool, onThumb);

    Fixture f(kTravel, 0, 32);
    QVERIFY(f.show());
    f.bar.setFocus();
    QVERIFY(f.bar.hasFocus());
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, QPoint(kX, onThumb ? 10 : 300));
    // On the thumb this move of 100 pixels drags to 100, at one value per pixel. During a page
    // repeat it reports nothing, so only the 32 of the press is in the log.
    QTest::mouseMove(&f.bar, QPoint(kX, 110));
    const Positions before = f.seen;
    QCOMPARE(before, Positions {onThumb ? 100 : 32});

    switch (cancel) {
    case Cancel::CancelDrag:
        f.bar.cancelDrag();
        break;
    case Cancel::RunningDrag:
        // Needs no reference to the bar, so this also shows that the bar makes its drag and its
        // page repeat known to RunningDrag.
        tesmira::RunningDrag::cancel();
        break;
    case Cancel::Disable:
        f.bar.setEnabled(false);
        // The bar is enabled again so that the following move and release do reach it; only the
        // cancelled action can then explain why they do nothing.
        f.bar.setEnabled(true);
        break;
    case Cancel::FocusLoss:
        f.bar.clearFocus();
        break;
    }
    // Cancelling keeps the position reached and reports nothing, neither now nor at the later
    // release.
    QCOMPARE(f.seen, before);
    QTest::mouseMove(&f.bar, QPoint(kX, 400));
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(kX, 400));
    QCOMPARE(f.seen, before);
    QCOMPARE(f.range.Position(), before.last());

    // The next press starts afresh.
    QTest::mouseClick(&f.bar, Qt::LeftButton, {}, QPoint(kX, kHeight - 1));
    // The click on the bottom row lies below the thumb and pages once, giving one report for the
    // press and one for the release.
    QCOMPARE(f.seen.size(), before.size() + 2);
}

// A failed paint opens no box inside the paint: the display shows it from the event loop, once
// for all the paints that failed before it and while it is on show.
void TestTrackBar::paintFailureShownLater()
{
    Fixture f(100);
    FailingStyle style;
    f.bar.setStyle(&style);
    QImage image(f.bar.size(), QImage::Format_ARGB32_Premultiplied);
    for (int paint = 0; paint < 3; ++paint) {
        f.bar.render(&image);
        // render() returns normally, so the bar caught the exception, and nothing may be shown
        // until the event loop runs.
        QCOMPARE(g_shown, QStringList {});
    }
    // From now on the display paints the failing bar again while it is on show, which must not
    // queue another message.
    g_paintedUnderDisplay = &f.bar;
    QVERIFY(QTest::qWaitFor([] { return !g_shown.isEmpty(); }));
    QCOMPARE(g_shown, QStringList {"Out of memory"});
    g_paintedUnderDisplay = nullptr;
    // Gives the event loop time to deliver a second message, had one been queued.
    QTest::qWait(10);
    QCOMPARE(g_shown, QStringList {"Out of memory"});

    // The same bar failing again is not shown again: its box would come back at every repaint.
    f.bar.render(&image);
    QTest::qWait(10);
    QCOMPARE(g_shown, QStringList {"Out of memory"});

    // Once the bar has changed, a paint that fails is shown again.
    f.range.setPosition(50);
    f.bar.render(&image);
    QVERIFY(QTest::qWaitFor([] { return g_shown.size() > 1; }));
    QCOMPARE(g_shown, (QStringList {"Out of memory", "Out of memory"}));
    // setStyle() takes no ownership, and the style, declared after f, is destroyed before the bar.
    // The bar must let go of it first.
    f.bar.setStyle(nullptr);
}

void TestTrackBar::painting_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("smallPosition");

    // A 2^36 range draws as the range of a value per pixel does, its tick marks included.
    QTest::newRow("at Min") << 0LL << 0LL;
    QTest::newRow("in the middle") << k2Pow35 << qint64(kTravel / 2);
    QTest::newRow("at Max") << k64GiBMax << qint64(kTravel);
    // 1000 values of this range are less than a hundred-thousandth of a pixel, so the thumb must
    // be drawn exactly as at Max.
    QTest::newRow("less than a pixel from Max") << k64GiBMax - 1000 << qint64(kTravel);
}

void TestTrackBar::painting()
{
    QFETCH(qint64, position);
    QFETCH(qint64, smallPosition);

    Fixture huge(k64GiBMax, position);
    Fixture small(kTravel, smallPosition);
    const QImage image = rendered(huge.bar);
    QCOMPARE(image, rendered(small.bar));

    // Guards the comparison above: if the pictures did not depend on the position, for instance
    // because both were blank, this check would fail.
    small.range.setPosition(smallPosition == 0 ? kTravel : 0);
    QVERIFY(image != rendered(small.bar));
}

// However large the range, the marks are at least 4 pixels apart: at most one per 4 pixels of
// the thumb's travel, never one per value.
void TestTrackBar::tickCount_data()
{
    QTest::addColumn<qint64>("max");
    QTest::addColumn<int>("ticks");

    QTest::newRow("a tick per value") << 10LL << 11;
    // 528 / 4 = 132 steps of 4 pixels give 133 marks, the most the bar may draw. Larger ranges
    // must thin their marks to the same count.
    QTest::newRow("a value per 4 pixels") << qint64(kTravel / 4) << kTravel / 4 + 1;
    QTest::newRow("a value per pixel") << qint64(kTravel) << kTravel / 4 + 1;
    QTest::newRow("1 KiB") << 1023LL << kTravel / 4 + 1;
    QTest::newRow("64 GiB") << k64GiBMax << kTravel / 4 + 1;
}

void TestTrackBar::tickCount()
{
    QFETCH(qint64, max);
    QFETCH(int, ticks);

    Fixture f(max);
    LineCounter counter(f.bar.size());
    // The bar is never shown here; render() paints it at the size set by the Fixture.
    f.bar.render(&counter);
    QCOMPARE(counter.lines(), ticks);
}

void TestTrackBar::ticksStayApart_data()
{
    QTest::addColumn<qint64>("max");

    QTest::newRow("1 KiB") << 1023LL;
    QTest::newRow("64 GiB") << k64GiBMax;
    QTest::newRow("a value per pixel") << qint64(kTravel);
}

// The marks as drawn: right of the thumb, where a bar without marks (a range of one value, the
// thumb at the top as here) shows only background, each pixel column that a tick per value marks
// holds short marks with gaps between them, not a stripe.
void TestTrackBar::ticksStayApart()
{
    QFETCH(qint64, max);

    // Max 0 leaves a single value and so no marks. Both bars stand at 0, so right of the thumb the
    // two pictures can differ only by the marks.
    Fixture unmarked(0);
    const QImage bare = rendered(unmarked.bar);
    Fixture f(max);
    const QImage marked = rendered(f.bar);

    int mostMarks = 0;
    for (int x = kWidth * 2 / 3; x < marked.width(); ++x) {
        int marks = 0;
        int run = 0;
        int longestRun = 0;
        for (int y = 0; y < marked.height(); ++y) {
            const bool mark = marked.pixel(x, y) != bare.pixel(x, y);
            // Counts the height of the mark being crossed. A mark is added when its first pixel is
            // met, at a run of 1, so a mark two pixels high counts once.
            run = mark ? run + 1 : 0;
            marks += run == 1 ? 1 : 0;
            longestRun = std::max(longestRun, run);
        }
        mostMarks = std::max(mostMarks, marks);
        // At 4 pixels from mark to mark, a run of more than 2 pixels means that marks have grown
        // together.
        QVERIFY2(longestRun <= 2, qPrintable(QStringLiteral("a stripe in column %1").arg(x)));
    }
    // One per 4 pixels of the thumb's travel.
    QVERIFY2(mostMarks > kTravel / 5, qPrintable(QString::number(mostMarks)));
}

// Supplies main() with the application object that widgets need. The test class is defined in a
// .cpp file, so its moc output has to be included here, after the class.
QTEST_MAIN(TestTrackBar)
#include "tst_track_bar.moc"
