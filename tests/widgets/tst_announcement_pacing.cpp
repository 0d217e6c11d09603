// The spacing of what the program hands a screen reader: a message right after another waits for
// the gap, messages keep their order, and one whose widget is gone by its turn is dropped.

#include "widgets/speech/announcement_pacing.hpp"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

using tesmira::AnnouncementPacing;

class TestAnnouncementPacing : public QObject
{
    Q_OBJECT

private slots:
    void spacedInOrder()
    {
        QStringList delivered;
        QList<qint64> at;
        QElapsedTimer clock;
        clock.start();
        AnnouncementPacing pacing([&](QWidget &, const QString &text) {
            delivered << text;
            at << clock.elapsed();
        });
        QWidget widget;
        pacing.send(widget, QStringLiteral("41, столбец 2, строка 000010h"));
        pacing.send(widget, QStringLiteral("Новое значение байта 41h"));
        pacing.send(widget, QStringLiteral("Выделен байт 000012h"));
        // The first goes at once, the others only after the gap each.
        QCOMPARE(delivered, QStringList {"41, столбец 2, строка 000010h"});
        QVERIFY(QTest::qWaitFor([&] { return delivered.size() == 3; }));
        QCOMPARE(delivered,
                 (QStringList {"41, столбец 2, строка 000010h", "Новое значение байта 41h",
                               "Выделен байт 000012h"}));
        // About the gap apart (a timer and the clock read here may each round by a millisecond
        // or so); a message sent at once would be 0 ms behind the one before.
        const qint64 nearlyTheGap = AnnouncementPacing::GapMs * 9 / 10;
        QVERIFY2(at[1] - at[0] >= nearlyTheGap, qPrintable(QString::number(at[1] - at[0])));
        QVERIFY2(at[2] - at[1] >= nearlyTheGap, qPrintable(QString::number(at[2] - at[1])));

        // Once the gap has passed, a message goes at once again.
        QTest::qWait(AnnouncementPacing::GapMs + 10);
        pacing.send(widget, QStringLiteral("000020h"));
        QCOMPARE(delivered.size(), 4);
    }

    void widgetGoneByItsTurn()
    {
        QStringList delivered;
        AnnouncementPacing pacing([&](QWidget &, const QString &text) { delivered << text; });
        QWidget stays;
        auto goes = std::make_unique<QWidget>();
        pacing.send(stays, QStringLiteral("first"));
        pacing.send(*goes, QStringLiteral("from a closed window"));
        pacing.send(stays, QStringLiteral("last"));
        goes.reset();
        QVERIFY(QTest::qWaitFor([&] { return delivered.size() == 2; }));
        QTest::qWait(AnnouncementPacing::GapMs + 10);
        QCOMPARE(delivered, (QStringList {"first", "last"}));
    }
};

QTEST_MAIN(TestAnnouncementPacing)
#include "tst_announcement_pacing.moc"
