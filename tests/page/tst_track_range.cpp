// The track bar's values without a widget: Position kept within Min .. Max, and when a change of
// them raises OnChange.

#include "page/track_range.hpp"

#include <QTest>

#include <stdexcept>

using tesmira::TrackRange;
using Positions = QList<qint64>;

namespace {

// A range of 0 .. `max` at `position` whose OnChange records the Position it sees, and whose
// track bar records what it was told before it.
struct Recorded
{
    explicit Recorded(qint64 max, qint64 position = 0)
    {
        range.setMax(max);
        range.setPosition(position);
        range.OnChange = [this] {
            seen << range.Position();
            events << QStringLiteral("change %1").arg(range.Position());
        };
        range.OnShownChange = [this](bool moved) {
            events << QStringLiteral("%1 %2").arg(moved ? "moved" : "shown").arg(range.Position());
        };
    }

    TrackRange range;
    Positions seen;
    QStringList events;
};

} // namespace

class TestTrackRange : public QObject
{
    Q_OBJECT

private slots:
    // The range as a track bar starts: 0 .. 10 at 0.
    void startsAtZeroOfTen()
    {
        const TrackRange range;
        QCOMPARE(range.Min(), 0);
        QCOMPARE(range.Max(), 10);
        QCOMPARE(range.Position(), 0);
    }

    // The program's setPosition() raises OnChange once when Position moves, and nothing for the
    // value it holds; it keeps Position within the bounds.
    void setPosition_data()
    {
        QTest::addColumn<qint64>("max");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<Positions>("seen");
        QTest::newRow("a new value")
            << qint64 {100} << qint64 {0} << qint64 {37} << qint64 {37} << Positions {37};
        QTest::newRow("the same value")
            << qint64 {100} << qint64 {37} << qint64 {37} << qint64 {37} << Positions {};
        QTest::newRow("past Max") << qint64 {100} << qint64 {0} << qint64 {500} << qint64 {100}
                                  << Positions {100};
        QTest::newRow("past Max, at Max")
            << qint64 {100} << qint64 {100} << qint64 {500} << qint64 {100} << Positions {};
        QTest::newRow("below Min")
            << qint64 {100} << qint64 {5} << qint64 {-3} << qint64 {0} << Positions {0};
        QTest::newRow("an empty file's range")
            << qint64 {-1} << qint64 {0} << qint64 {16} << qint64 {0} << Positions {};
        constexpr qint64 lastOf64GiB = 68719476735;
        QTest::newRow("64-bit") << lastOf64GiB << qint64 {0} << lastOf64GiB - 15 << lastOf64GiB - 15
                                << Positions {lastOf64GiB - 15};
    }

    void setPosition()
    {
        QFETCH(qint64, max);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QFETCH(qint64, position);
        QFETCH(Positions, seen);
        Recorded r(max, from);
        r.range.setPosition(to);
        QCOMPARE(r.range.Position(), position);
        QCOMPARE(r.seen, seen);
    }

    // A bound that leaves Position outside moves it there and raises OnChange; one that leaves it
    // inside raises nothing. Either way the track bar is told to show the new bounds.
    void setBounds_data()
    {
        QTest::addColumn<bool>("minimum");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("Max below Position")
            << false << qint64 {20} << qint64 {20} << QStringList {"moved 20", "change 20"};
        QTest::newRow("Max at Position")
            << false << qint64 {50} << qint64 {50} << QStringList {"shown 50"};
        QTest::newRow("Max above Position")
            << false << qint64 {300} << qint64 {50} << QStringList {"shown 50"};
        QTest::newRow("Max -1: Position 0")
            << false << qint64 {-1} << qint64 {0} << QStringList {"moved 0", "change 0"};
        QTest::newRow("Min above Position")
            << true << qint64 {60} << qint64 {60} << QStringList {"moved 60", "change 60"};
        QTest::newRow("Min below Position")
            << true << qint64 {10} << qint64 {50} << QStringList {"shown 50"};
    }

    void setBounds()
    {
        QFETCH(bool, minimum);
        QFETCH(qint64, bound);
        QFETCH(qint64, position);
        QFETCH(QStringList, events);
        Recorded r(100, 50);
        if (minimum)
            r.range.setMin(bound);
        else
            r.range.setMax(bound);
        QCOMPARE(r.range.Position(), position);
        QCOMPARE(r.events, events);
    }

    // Every step of the user's raises OnChange, also one that leaves Position where it was, and
    // so does the end of the user's key press, drag or click; only a moved Position is shown anew.
    void userStepsAlwaysRaise()
    {
        Recorded r(100, 40);
        r.range.userMove(41);
        r.range.userMove(41);
        r.range.userMove(500);
        r.range.userEnded();
        QCOMPARE(r.seen, Positions({41, 41, 100, 100}));
        QCOMPARE(r.events,
                 QStringList({"moved 41", "change 41", "change 41", "moved 100", "change 100",
                              "change 100"}));
    }

    // The page display's rounding: OnChange sets the rounded position, which raises a nested
    // OnChange inside the setter; that one finds the position aligned, and the outer one then
    // goes on with it.
    void roundingInsideOnChangeNests()
    {
        Recorded r(4095);
        QStringList order;
        r.range.OnChange = [&] {
            order << QStringLiteral("enter %1").arg(r.range.Position());
            r.range.setPosition(r.range.Position() - r.range.Position() % 16);
            order << QStringLiteral("leave %1").arg(r.range.Position());
        };
        r.range.userMove(37);
        QCOMPARE(order, QStringList({"enter 37", "enter 32", "leave 32", "leave 32"}));
        order.clear();
        r.range.userEnded();
        QCOMPARE(order, QStringList({"enter 32", "leave 32"}));
    }

    // What OnChange throws reaches the caller of the setter or the step, with the new Position
    // already stored.
    void failureReachesTheCaller()
    {
        Recorded r(100);
        r.range.OnChange = [] { throw std::runtime_error("I/O error 103"); };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.range.setPosition(30));
        QCOMPARE(r.range.Position(), 30);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.range.setMax(10));
        QCOMPARE(r.range.Position(), 10);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.range.userMove(4));
        QCOMPARE(r.range.Position(), 4);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.range.userEnded());
    }

    // A handler may replace itself while it runs.
    void handlerMayReplaceItself()
    {
        TrackRange range;
        int calls = 0;
        range.OnChange = [&] {
            ++calls;
            range.OnChange = nullptr;
        };
        range.userEnded();
        range.userEnded();
        QCOMPARE(calls, 1);
    }
};

QTEST_APPLESS_MAIN(TestTrackRange)
#include "tst_track_range.moc"
