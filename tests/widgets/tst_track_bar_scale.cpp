/*
 * Pins down the integer arithmetic that TrackBarScale uses to map 64-bit values to thumb pixels
 * and back. The table-driven slots feed in a range, usually with a travel in pixels, and compare
 * one or two results with values worked out by hand. The two property-style slots instead loop
 * over pixels or travels and check relations between results: a value taken from a pixel must lead
 * back to that pixel, and tick marks must keep their distance. Empty ranges, ranges wider than a
 * signed 64-bit difference and travels of zero or less recur throughout the tables.
 */
#include "widgets/track_bar/track_bar_scale.hpp"

#include <QTest>

#include <climits>
#include <cstdint>
#include <limits>

using tesmira::TrackBarScale;

namespace {

constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
constexpr int kTravel = 528; // the form's bar: 548 pixels less a thumb of 20
// This is 64 × 2^30 - 1, well past 32 bits, so a result squeezed through an int shows up as a
// wrong value. It is odd, which puts the exact middle of the range between two values and
// exercises rounding.
constexpr qint64 k64GiBMax = 68719476735; // the last offset of a 64 GiB file

} // namespace

// Qt Test pairs slots by name: X_data() fills a table and X() then runs once per row. Renaming one
// slot of a pair without the other breaks that link. ticksStayApart() has no table and runs once.
class TestTrackBarScale : public QObject
{
    Q_OBJECT

private slots:
    void clamp_data();
    void clamp();
    void stepped_data();
    void stepped();
    void steps_data();
    void steps();
    void valueAtPixel_data();
    void valueAtPixel();
    void thumbFollowsPointer_data();
    void thumbFollowsPointer();
    void tickInterval_data();
    void tickInterval();
    void ticksStayApart();
};

void TestTrackBarScale::clamp_data()
{
    // The column types are checked at run time against what the rows stream in, and QFETCH looks
    // columns up by name and type. This is why literals for qint64 columns carry LL and int
    // constants are wrapped in qint64(); a plain 0 would be an int and abort the test.
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("inside") << 0LL << 100LL << 37LL << 37LL;
    QTest::newRow("above Max") << 0LL << 100LL << 500LL << 100LL;
    QTest::newRow("below Min") << 0LL << 100LL << -3LL << 0LL;
    // A Max below Min is expected to collapse the range to Min alone, so both 5 and -5 give 0. The
    // row with Min 8 and Max 3 shows that the result is Min and not zero: 5 becomes 8.
    QTest::newRow("Max -1, above") << 0LL << -1LL << 5LL << 0LL;
    QTest::newRow("Max -1, below") << 0LL << -1LL << -5LL << 0LL;
    QTest::newRow("Max 0") << 0LL << 0LL << 1LL << 0LL;
    QTest::newRow("Max 1") << 0LL << 1LL << 1LL << 1LL;
    QTest::newRow("Max below Min") << 8LL << 3LL << 5LL << 8LL;
    QTest::newRow("whole 64-bit range") << kLowest << kHighest << kHighest << kHighest;
    QTest::newRow("lowest into a range") << -10LL << 10LL << kLowest << -10LL;
}

void TestTrackBarScale::clamp()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(qint64, value);
    QFETCH(qint64, expected);

    QCOMPARE(TrackBarScale(min, max, kTravel).clamp(value), expected);
}

void TestTrackBarScale::stepped_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("expected");

    // The expected value is position + size × count, held within the range. A page up from 50 is
    // 50 - 32 = 18, while from 10 it would be -22 and stops at 0.
    QTest::newRow("a line down") << 0LL << 100LL << 5LL << 1LL << 1 << 6LL;
    QTest::newRow("a page up") << 0LL << 100LL << 50LL << 32LL << -1 << 18LL;
    QTest::newRow("three lines of a notch") << 0LL << 100LL << 10LL << 5LL << 3 << 25LL;
    QTest::newRow("a page up near Min") << 0LL << 100LL << 10LL << 32LL << -1 << 0LL;
    QTest::newRow("a page down near Max") << 0LL << 100LL << 90LL << 32LL << 1 << 100LL;
    QTest::newRow("Max -1") << 0LL << -1LL << 0LL << 32LL << 1 << 0LL;
    QTest::newRow("Max 0") << 0LL << 0LL << 0LL << 1LL << 1 << 0LL;
    QTest::newRow("Max 1") << 0LL << 1LL << 0LL << 32LL << 1 << 1LL;
    QTest::newRow("past 4 GiB") << 0LL << k64GiBMax << 34359738368LL << 32LL << 1 << 34359738400LL;
    // The exact sum here is near 2^65, so neither the product nor the sum fits in qint64. The
    // result must stop at the end of the range and not wrap round to the other side.
    QTest::newRow("beyond the highest value")
        << 0LL << kHighest << kHighest - 1 << kHighest << 3 << kHighest;
    QTest::newRow("beneath the lowest value")
        << kLowest << kHighest << kLowest + 1 << kHighest << -3 << kLowest;
    // Two negative factors give a positive step of 2^63 × 2^31 = 2^94, so the result is the
    // highest value. Negating kLowest to get its magnitude would itself overflow a qint64.
    QTest::newRow("lowest size, lowest count")
        << kLowest << kHighest << 0LL << kLowest << INT_MIN << kHighest;
    QTest::newRow("no step") << 0LL << 100LL << 40LL << 0LL << 1 << 40LL;
}

void TestTrackBarScale::stepped()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(qint64, position);
    QFETCH(qint64, size);
    QFETCH(int, count);
    QFETCH(qint64, expected);

    QCOMPARE(TrackBarScale(min, max, kTravel).stepped(position, size, count), expected);
}

void TestTrackBarScale::steps_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<int>("travel");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("step");

    // The expected step count is the smaller of Max - Min and the travel, with a travel below 1
    // counted as 1, and 0 for an empty range. A step equals a pixel only when the range has at
    // least as many values as the travel has pixels.
    QTest::newRow("Max -1") << 0LL << -1LL << kTravel << 0LL << 0 << 0;
    QTest::newRow("Max 0") << 0LL << 0LL << kTravel << 0LL << 0 << 0;
    QTest::newRow("Max 1 at Min") << 0LL << 1LL << kTravel << 0LL << 1 << 0;
    QTest::newRow("Max 1 at Max") << 0LL << 1LL << kTravel << 1LL << 1 << 1;
    QTest::newRow("fewer values than pixels") << 0LL << 10LL << kTravel << 5LL << 10 << 5;
    QTest::newRow("a value per pixel")
        << 0LL << qint64(kTravel) << kTravel << 37LL << kTravel << 37;
    // Steps go to the nearest whole number: 1 × 528 / 1023 is about 0.52 and gives 1, and 3 × 528
    // / 1023 is about 1.55 and gives 2.
    QTest::newRow("rounded down") << 0LL << 1023LL << kTravel << 1LL << kTravel << 1;
    QTest::newRow("rounded up") << 0LL << 1023LL << kTravel << 3LL << kTravel << 2;
    QTest::newRow("64 GiB, middle")
        << 0LL << k64GiBMax << kTravel << 34359738368LL << kTravel << kTravel / 2;
    // One pixel stands for about 130 million values here, so a position 1000 short of Max still
    // rounds to the last step.
    QTest::newRow("64 GiB, less than a pixel from Max")
        << 0LL << k64GiBMax << kTravel << k64GiBMax - 1000 << kTravel << kTravel;
    QTest::newRow("2^63-1 range, Max")
        << 0LL << kHighest << kTravel << kHighest << kTravel << kTravel;
    QTest::newRow("2^63-1 range, middle")
        << 0LL << kHighest << kTravel << kHighest / 2 << kTravel << kTravel / 2;
    // Max - Min is 2^64 - 1, which only an unsigned 64-bit number can hold. Position 0 lies 2^63
    // above Min, a hair over half, hence step 264.
    QTest::newRow("whole 64-bit range, 0")
        << kLowest << kHighest << kTravel << 0LL << kTravel << kTravel / 2;
    QTest::newRow("whole 64-bit range, Min")
        << kLowest << kHighest << kTravel << kLowest << kTravel << 0;
    QTest::newRow("negative Min") << -100LL << 100LL << kTravel << 0LL << 200 << 100;
    QTest::newRow("no travel") << 0LL << 100LL << 0 << 100LL << 1 << 1;
    QTest::newRow("negative travel") << 0LL << 100LL << -7 << 40LL << 1 << 0;
    // Half of the range is 34359738367.5 and the position is 34359738368, just over it, so the
    // single step is taken.
    QTest::newRow("one pixel") << 0LL << k64GiBMax << 1 << k64GiBMax / 2 + 1 << 1 << 1;
    // An exact half goes up: 5 × 3 / 10 = 1.5 gives step 2.
    QTest::newRow("three pixels") << 0LL << 10LL << 3 << 5LL << 3 << 2;
    QTest::newRow("huge travel, few values") << 0LL << 10LL << INT_MAX << 5LL << 10 << 5;
    QTest::newRow("huge travel, 2^63-1 range")
        << 0LL << kHighest << INT_MAX << kHighest << INT_MAX << INT_MAX;
    QTest::newRow("position above Max") << 0LL << 10LL << kTravel << 50LL << 10 << 10;
}

void TestTrackBarScale::steps()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(int, travel);
    QFETCH(qint64, position);
    QFETCH(int, steps);
    QFETCH(int, step);

    const TrackBarScale scale(min, max, travel);
    QCOMPARE(scale.steps(), steps);
    QCOMPARE(scale.stepOf(position), step);
}

void TestTrackBarScale::valueAtPixel_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<int>("travel");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<qint64>("value");

    QTest::newRow("first pixel") << 0LL << k64GiBMax << kTravel << 0 << 0LL;
    QTest::newRow("last pixel") << 0LL << k64GiBMax << kTravel << kTravel << k64GiBMax;
    // 264 / 528 of 68719476735 is 34359738367.5, and the half rounds up to 34359738368. The middle
    // of the 2^63-1 range below ends in a half and rounds up in the same way.
    QTest::newRow("middle pixel") << 0LL << k64GiBMax << kTravel << kTravel / 2 << 34359738368LL;
    QTest::newRow("above the travel") << 0LL << k64GiBMax << kTravel << -5000 << 0LL;
    QTest::newRow("below the travel") << 0LL << k64GiBMax << kTravel << 5000 << k64GiBMax;
    // Pixels outside the travel must be clamped before they are multiplied, since a pointer can be
    // dragged far beyond the bar.
    QTest::newRow("lowest pixel") << 0LL << 100LL << kTravel << INT_MIN << 0LL;
    QTest::newRow("highest pixel") << 0LL << 100LL << kTravel << INT_MAX << 100LL;
    QTest::newRow("Max -1") << 0LL << -1LL << kTravel << 300 << 0LL;
    QTest::newRow("Max 0") << 0LL << 0LL << kTravel << 300 << 0LL;
    QTest::newRow("Max 1, short of half way") << 0LL << 1LL << kTravel << kTravel / 2 - 1 << 0LL;
    QTest::newRow("Max 1, half way") << 0LL << 1LL << kTravel << kTravel / 2 << 1LL;
    QTest::newRow("a value per pixel") << 0LL << qint64(kTravel) << kTravel << 37 << 37LL;
    QTest::newRow("2^63-1 range, last pixel") << 0LL << kHighest << kTravel << kTravel << kHighest;
    QTest::newRow("2^63-1 range, middle")
        << 0LL << kHighest << kTravel << kTravel / 2 << 4611686018427387904LL;
    QTest::newRow("whole 64-bit range, first pixel")
        << kLowest << kHighest << kTravel << 0 << kLowest;
    QTest::newRow("whole 64-bit range, last pixel")
        << kLowest << kHighest << kTravel << kTravel << kHighest;
    // The offset is added to Min: 50 / 200 of the 200 values is 50, and -100 + 50 = -50.
    QTest::newRow("negative Min") << -100LL << 100LL << 200 << 50 << -50LL;
    QTest::newRow("no travel") << 5LL << 100LL << 0 << 0 << 5LL;
    QTest::newRow("negative travel") << 5LL << 100LL << -3 << 0 << 5LL;
    QTest::newRow("one pixel, first") << 0LL << k64GiBMax << 1 << 0 << 0LL;
    QTest::newRow("one pixel, last") << 0LL << k64GiBMax << 1 << 1 << k64GiBMax;
    QTest::newRow("huge travel") << 0LL << kHighest << INT_MAX << INT_MAX << kHighest;
}

void TestTrackBarScale::valueAtPixel()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(int, travel);
    QFETCH(int, pixel);
    QFETCH(qint64, value);

    QCOMPARE(TrackBarScale(min, max, travel).valueAtPixel(pixel), value);
}

void TestTrackBarScale::thumbFollowsPointer_data()
{
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");

    // Each range here has at least as many values as the bar has pixels. With fewer, several
    // pixels would share a step and the round trip could not hold.
    QTest::newRow("a value per pixel") << 0LL << qint64(kTravel);
    QTest::newRow("1 KiB") << 0LL << 1023LL;
    QTest::newRow("64 GiB") << 0LL << k64GiBMax;
    QTest::newRow("2^63-1 range") << 0LL << kHighest;
    QTest::newRow("whole 64-bit range") << kLowest << kHighest;
}

// Wherever a drag puts the thumb's top edge, the thumb is drawn with its top edge there.
void TestTrackBarScale::thumbFollowsPointer()
{
    QFETCH(qint64, min);
    QFETCH(qint64, max);

    const TrackBarScale scale(min, max, kTravel);
    // Only when steps and travel are equal can a step number be compared directly with a pixel, as
    // the loop below does.
    QCOMPARE(scale.steps(), kTravel);
    for (int pixel = 0; pixel <= kTravel; ++pixel)
        QCOMPARE(scale.stepOf(scale.valueAtPixel(pixel)), pixel);
}

void TestTrackBarScale::tickInterval_data()
{
    QTest::addColumn<qint64>("max");
    QTest::addColumn<int>("travel");
    QTest::addColumn<qint64>("frequency");
    QTest::addColumn<int>("interval");

    // The interval is counted in steps, not values or pixels. It is the frequency converted to
    // steps, widened until marks are 4 pixels apart and capped at the step count; 0 means no
    // ticks.
    QTest::newRow("a tick per value") << 10LL << kTravel << 1LL << 1;
    QTest::newRow("a tick every 5 values") << 10LL << kTravel << 5LL << 5;
    // 132 values over 528 pixels give 4 pixels per step, so an interval of 1 is just enough. With
    // 528 values a step is one pixel and the interval becomes 4.
    QTest::newRow("a tick per 4 pixels") << qint64(kTravel / 4) << kTravel << 1LL << 1;
    QTest::newRow("a value per pixel") << qint64(kTravel) << kTravel << 1LL << 4;
    QTest::newRow("1 KiB") << 1023LL << kTravel << 1LL << 4;
    QTest::newRow("64 GiB") << k64GiBMax << kTravel << 1LL << 4;
    // 4294967296 × 528 / 68719476735 is a trace above 33, and 33 is expected: the conversion must
    // not round up to 34.
    QTest::newRow("64 GiB, a tick per 4 GiB") << k64GiBMax << kTravel << 4294967296LL << 33;
    QTest::newRow("a tick at either end") << k64GiBMax << kTravel << k64GiBMax << kTravel;
    QTest::newRow("frequency beyond the range") << 10LL << kTravel << 1000LL << 10;
    QTest::newRow("2^63-1 range") << kHighest << kTravel << 1LL << 4;
    QTest::newRow("2^63-1 range, highest frequency") << kHighest << kTravel << kHighest << kTravel;
    QTest::newRow("frequency 0") << 10LL << kTravel << 0LL << 0;
    QTest::newRow("negative frequency") << 10LL << kTravel << -1LL << 0;
    QTest::newRow("Max -1") << -1LL << kTravel << 1LL << 0;
    QTest::newRow("Max 0") << 0LL << kTravel << 1LL << 0;
    QTest::newRow("Max 1") << 1LL << kTravel << 1LL << 1;
    QTest::newRow("no travel") << 10LL << 0 << 1LL << 1;
    // Three steps of one pixel each cannot reach 4 pixels, so the interval stops at 3 and leaves
    // marks at the two ends only.
    QTest::newRow("three pixels") << 10LL << 3 << 1LL << 3;
    QTest::newRow("huge travel") << kHighest << INT_MAX << 1LL << 4;
}

void TestTrackBarScale::tickInterval()
{
    QFETCH(qint64, max);
    QFETCH(int, travel);
    QFETCH(qint64, frequency);
    QFETCH(int, interval);

    QCOMPARE(TrackBarScale(0, max, travel).tickInterval(frequency), interval);
}

// For every travel of the bar and ranges around it, neighbouring marks are at least 4 pixels
// apart (unless there are only the two at either end), so their number is bounded by the pixels.
void TestTrackBarScale::ticksStayApart()
{
    for (int travel = 1; travel <= 600; ++travel) {
        // The ranges sit around the points where the interval changes: about 4 and 3 pixels per
        // value, then one value more or less than the pixels, then far more values. For the
        // smallest travels the divisions give 0, which covers the empty range.
        for (const qint64 max :
             {qint64(travel / 4), qint64(travel / 3), qint64(travel) - 1, qint64(travel),
              qint64(travel) + 1, 3LL * travel, k64GiBMax, kHighest}) {
            const TrackBarScale scale(0, max, travel);
            const int interval = scale.tickInterval(1);
            if (max <= 0) {
                QCOMPARE(interval, 0);
                continue;
            }
            const int steps = scale.steps();
            // A failed QVERIFY leaves the function, so an interval of 0 never reaches the division
            // further down.
            QVERIFY(interval >= 1 && interval <= steps);
            // The pixel distance is interval × travel / steps. Comparing it multiplied by steps
            // avoids a truncating division: with travel 10 and Max 3, interval 1 gives 10 against
            // the required 12 and is too tight, while interval 2 gives 20.
            const qint64 spacing = qint64(interval) * travel; // × steps
            const QString where = QStringLiteral("travel %1, Max %2").arg(travel).arg(max);
            QVERIFY2(interval == steps || spacing >= qint64(TrackBarScale::kMinTickSpacing) * steps,
                     qPrintable(where));
            // This counts the gaps between marks. The + 1 allows for travels under 4 pixels, where
            // travel / 4 is 0 but the one gap between the two ends remains.
            QVERIFY2(steps / interval <= travel / TrackBarScale::kMinTickSpacing + 1,
                     qPrintable(where));
        }
    }
}

// No application object is created, so the tests must stay free of widgets and event loops. The
// moc include after it is needed because the Q_OBJECT class is declared in a source file and not
// in a header.
QTEST_APPLESS_MAIN(TestTrackBarScale)
#include "tst_track_bar_scale.moc"
