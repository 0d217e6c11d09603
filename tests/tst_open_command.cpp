// The Open command once a file is chosen, without a window: what it does to the file and which
// of the window's steps it reaches, with what.

#include "datafile/data_file.hpp"
#include "view/open_command.hpp"
#include "view/shown_name.hpp"

#ifndef _WIN32
#include "failing_calls.hpp"
#endif

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The steps the Open reached, as "opened", "length N", "last N".
QStringList openAndRecord(tesmira::DataFile &file, const QString &path, QString *failure)
{
    // The recording lambdas fill this list by reference, so it must outlive the call to openFile
    // below. Entries stand in the order the steps were called, which lets the tests check order as
    // well as values with one list comparison.
    QStringList steps;
    const tesmira::OpenSteps record {
        .fileOpened = [&] { steps << QStringLiteral("opened"); },
        .lengthTaken
        = [&](std::uint64_t length) { steps << QStringLiteral("length %1").arg(length); },
        .lastOffsetTaken
        = [&](std::int64_t lastOffset) { steps << QStringLiteral("last %1").arg(lastOffset); },
    };
    // An exception ends the Open part way, and the steps recorded until then are still returned.
    // The failure text is written only here; after a success it keeps what the caller passed in,
    // so a caller that checks for no failure must start with an empty string. Other exception
    // types pass through to the test.
    try {
        tesmira::openFile(file, path, record);
    } catch (const tesmira::EInOutError &error) {
        *failure = QString::fromStdString(error.message());
    }
    return steps;
}

// A short write counts as a failure too. qFatal ends the whole run, where a QVERIFY in this helper
// would return only from the helper and let the test go on with a bad file. The QFile closes at
// the end of the function, so the bytes are on hand before the Open under test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Each test that opens a file makes its own folder and DataFile, so no state passes from one test
// or data row to the next.
class TestOpenCommand : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("300 bytes")
            << QByteArray(300, 'x')
            << QStringList {QStringLiteral("opened"), QStringLiteral("length 300"),
                            QStringLiteral("last 299")};
        // The last offset is the length less one, so an empty file gives 0 - 1 = -1. This is why
        // that step takes a signed number while the length is unsigned.
        QTest::newRow("empty") << QByteArray()
                               << QStringList {QStringLiteral("opened"), QStringLiteral("length 0"),
                                               QStringLiteral("last -1")};
    }

    void steps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, steps);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        writeFile(path, bytes);
        tesmira::DataFile file;
        QString failure;
        QCOMPARE(openAndRecord(file, path, &failure), steps);
        QCOMPARE(failure, QString());
        QCOMPARE(file.state(), tesmira::DataFile::State::Open);
    }

    // A file that cannot be opened reaches none of the window's steps; the file layer stays bound
    // to the new name, closed, and the earlier file is closed.
    void missingFile()
    {
        QTemporaryDir folder;
        const QString earlier = folder.filePath(QStringLiteral("earlier.bin"));
        writeFile(earlier, "abc");
        tesmira::DataFile file;
        QString failure;
        // Run only to give the DataFile an earlier file; its steps are not checked.
        openAndRecord(file, earlier, &failure);
        QCOMPARE(openAndRecord(file, folder.filePath(QStringLiteral("missing.bin")), &failure),
                 QStringList());
        // The message has no full stop at this level; the error box adds it when it shows the
        // text.
        QCOMPARE(failure, QStringLiteral("File not found"));
        QCOMPARE(file.state(), tesmira::DataFile::State::Closed);
    }

#ifndef _WIN32
    // A failed size query ends the Open after the step before it: the window has been told that
    // a new file is open, and, when the second query fails, its length.
    void sizeQueryFailures_data()
    {
        // Counted from 1: query 1 comes before the length step, query 2 between the length and
        // last offset steps.
        QTest::addColumn<int>("failingQuery");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("first") << 1 << QStringList {QStringLiteral("opened")};
        QTest::newRow("second") << 2
                                << QStringList {QStringLiteral("opened"),
                                                QStringLiteral("length 3")};
    }

    void sizeQueryFailures()
    {
        QFETCH(int, failingQuery);
        QFETCH(QStringList, steps);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        writeFile(path, "abc");
        tesmira::DataFile file;
        // Must be set before the Open, since both queries happen inside it. The EIO given here
        // comes back as number 1117 in the message.
        testing::failCalls(file, testing::FailingCall::SizeQuery, failingQuery, EIO);
        QString failure;
        QCOMPARE(openAndRecord(file, path, &failure), steps);
        QCOMPARE(failure, QStringLiteral("I/O error 1117"));
        // Unlike a missing file, a file whose size query fails stays open.
        QCOMPARE(file.state(), tesmira::DataFile::State::Open);
    }
#endif

    void caption_data()
    {
        QTest::addColumn<QString>("name");
        // The rows need the explicit quint64, because Qt Test checks each value's type against its
        // column and a plain 1024 would be an int.
        QTest::addColumn<quint64>("length");
        QTest::addColumn<QString>("caption");
        QTest::newRow("path") << QStringLiteral("C:\\data\\a.bin") << quint64 {1024}
                              << QStringLiteral("Открыт файл C:\\data\\a.bin размер 1024 байт");
        // The largest signed 64-bit value, 2^63 - 1, must come out in full, with no sign, rounding
        // or digit grouping.
        QTest::newRow("largest length")
            << QStringLiteral("/a") << quint64 {9223372036854775807u}
            << QStringLiteral("Открыт файл /a размер 9223372036854775807 байт");
        // Qt takes a single [*] in a window title as the place of the modified mark and hides it;
        // doubled, it shows as one literal [*].
        QTest::newRow("Qt's modified mark shown as written")
            << QStringLiteral("/x[*].bin") << quint64 {0}
            << QStringLiteral("Открыт файл /x[*][*].bin размер 0 байт");
    }

    void caption()
    {
        QFETCH(QString, name);
        QFETCH(quint64, length);
        QFETCH(QString, caption);
        QCOMPARE(tesmira::openedFileCaption(name, length), caption);
    }

    // Names that would break the caption's line or reorder it show those characters as codes;
    // every other character, in any script, as it is.
    void shownName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("/data/a.bin") << QStringLiteral("/data/a.bin");
        QTest::newRow("line feed")
            << QStringLiteral("/a\nb.bin") << QStringLiteral("/a<U+000A>b.bin");
        QTest::newRow("tab and carriage return")
            << QStringLiteral("/a\tb\r") << QStringLiteral("/a<U+0009>b<U+000D>");
        // The length 5 is needed because fromUtf16 would otherwise stop at the NUL and give only
        // "/".
        QTest::newRow("NUL, DEL, C1 next line") << QString::fromUtf16(u"/\0\x7f\x85x", 5)
                                                << QStringLiteral("/<U+0000><U+007F><U+0085>x");
        // Left as it is, the override would show this name as "/reportexe.bin", hiding its real
        // ending.
        QTest::newRow("right-to-left override") << QString::fromUtf16(u"/report\u202Enib.exe")
                                                << QStringLiteral("/report<U+202E>nib.exe");
        // An isolate left open would also reorder the caption's text after the name, the size
        // included.
        QTest::newRow("unclosed isolate")
            << QString::fromUtf16(u"/x\u2067y") << QStringLiteral("/x<U+2067>y");
        QTest::newRow("marks, embeddings, separators")
            << QString::fromUtf16(u"\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2028\u2029"
                                  u"\u2066\u2068\u2069\u206F")
            << QStringLiteral("<U+200E><U+200F><U+061C><U+202A><U+202B><U+202C><U+202D><U+2028>"
                              "<U+2029><U+2066><U+2068><U+2069><U+206F>");
        QTest::newRow("a second size in the name, kept: the size is the caption's last number")
            << QStringLiteral("/x.bin размер 999999 байт")
            << QStringLiteral("/x.bin размер 999999 байт");
        QTest::newRow("Cyrillic, CJK, Hebrew, Arabic")
            << QString::fromUtf16(u"/файлы/数据/שלום/ملف.bin")
            << QString::fromUtf16(u"/файлы/数据/שלום/ملف.bin");
        // U+200D affects how neighbouring letters join, not their order, so it stays although the
        // nearby U+200E and U+200F become codes.
        QTest::newRow("joiners kept for the scripts that need them")
            << QString::fromUtf16(u"/\u0645\u200D\u0644")
            << QString::fromUtf16(u"/\u0645\u200D\u0644");
    }

    void shownName()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(tesmira::shownFileName(name), shown);
        // Holds for names without [*], which the caption doubles and shownFileName is not shown
        // to; such names belong in the caption rows.
        QCOMPARE(tesmira::openedFileCaption(name, 5),
                 QStringLiteral("Открыт файл ") + shown + QStringLiteral(" размер 5 байт"));
    }
};

// Runs with a QCoreApplication, so no display is needed and no widget may be created in these
// tests.
QTEST_GUILESS_MAIN(TestOpenCommand)
#include "tst_open_command.moc"
