// Ctrl+G "Перейти к адресу" in the main window: the dialog over it, the page and the cell of an
// accepted address, the refusals that keep the dialog open, and the byte typed there written to
// the file; also in a file of 64 GiB, and from the command line's --offset.

#include "test_support.hpp"

#include "app/open_with.hpp"
#include "view/native_file_name.hpp"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using testing::FormFixture;

namespace {

const QString selected = QStringLiteral("Выделен байт ");

// The address column's text of a row starting at `offset`.
QString rowAddress(qint64 offset)
{
    return QString::asprintf("%06llXh", static_cast<unsigned long long>(offset));
}

// What the window shows after a go-to: the page's start, its first row's address, the current
// cell, the selected offset (as SelectLabel shows it) and where the keyboard focus is.
void checkShown(const FormFixture &f, qint64 pageStart, int col, int row, const QString &label)
{
    QCOMPARE(f.trackBarPosition(), pageStart);
    QCOMPARE(f.cell(0, 1), rowAddress(pageStart));
    QCOMPARE(f.grid()->Col(), col);
    QCOMPARE(f.grid()->Row(), row);
    QCOMPARE(f.selectLabel()->text(), selected + label);
    QCOMPARE(QApplication::focusWidget(), f.grid());
}

// Types `text` key by key wherever the keyboard focus is, as the user types.
void type(const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(QApplication::focusWidget(), character.toLatin1());
}

} // namespace

class TestGoToAddress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { tesmira::initApplication(); }

    // Each form of an address, wherever the focus is: the dialog over the window, its page shown
    // with the address's row first and its cell selected, the grid focused.
    void eachAddressForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focus");
        QTest::newRow("bare") << "712"
                              << "StringGrid";
        QTest::newRow("h after it") << "712h"
                                    << "StringGrid";
        QTest::newRow("H after it, from the track bar") << "712H"
                                                        << "TrackBar";
        QTest::newRow("0x before it, from a write button") << "0x712"
                                                           << "WriteByteButton";
        QTest::newRow("0X before it, lower-case digits") << "0X7a2"
                                                         << "StringGrid";
        QTest::newRow("blanks around it") << "  712h "
                                          << "WritePageButton";
        QTest::newRow("leading zeros") << "0000000000000712"
                                       << "StringGrid";
    }

    void eachAddressForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, focus);
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));
        f.form->findChild<QWidget *>(focus)->setFocus();

        f.pressGoTo({typed});
        QCOMPARE(f.answerer.goToDialogs.size(), 1);
        const testing::ShownGoTo &shown = f.answerer.goToDialogs.front();
        QCOMPARE(shown.title, QStringLiteral("Перейти к адресу"));
        QCOMPARE(shown.owner, f.form.get());
        QCOMPARE(shown.startText, QString());
        QCOMPARE(shown.accessibleName, QStringLiteral("Адрес"));
        QCOMPARE(shown.refusals, QStringList {QString()});
        const bool a2 = typed.endsWith(QStringLiteral("a2"));
        checkShown(f, a2 ? 0x7A0 : 0x710, 3, 1,
                   a2 ? QStringLiteral("0007A2h") : QStringLiteral("000712h"));
        QCOMPARE(f.form->SelectedOffset, a2 ? 0x7A2U : 0x712U);
        QCOMPARE(f.cell(3, 1), a2 ? QStringLiteral("A2") : QStringLiteral("12"));
        QVERIFY(f.answerer.boxes.isEmpty());
    }

    // Near either end: the first byte, and the last byte, whose row is the highest page start.
    void firstAndLastByte_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("pageStart");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("label");
        QTest::newRow("the first byte") << "0" << qint64 {0} << 1 << "000000h";
        QTest::newRow("the last byte") << "12Bh" << qint64 {0x120} << 12 << "00012Bh";
    }

    void firstAndLastByte()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, pageStart);
        QFETCH(int, col);
        QFETCH(QString, label);
        FormFixture f;
        f.openFile(QStringLiteral("file300.bin"), testing::countingBytes(300));
        f.moveTrackBarTo(0x80);
        f.clickCell(5, 5);

        f.pressGoTo({typed});
        checkShown(f, pageStart, col, 1, label);
        QCOMPARE(f.row(1), testing::shownRow(pageStart, 300, [](qint64 o) { return char(o); }));
    }

    // A text that is no address, and an address past the end, keep the dialog open and say why,
    // naming the file's last address; nothing changes until a text is an address, and Escape
    // closes the dialog with nothing changed at all.
    void refusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString last = QStringLiteral(" Последний адрес файла — 000FFFh.");
        const QString forms = QStringLiteral("например 1F40, 1F40h или 0x1F40.");
        const QString notAnAddress = "Это не адрес: нужно шестнадцатеричное число, " + forms + last;
        QTest::newRow("nothing") << ""
                                 << "Введите шестнадцатеричный адрес, " + forms + last;
        QTest::newRow("no hexadecimal digits") << "zz" << notAnAddress;
        QTest::newRow("both 0x and h") << "0x10h" << notAnAddress;
        QTest::newRow("one past the end") << "1000"
                                          << "Адрес 001000h за концом файла." + last;
        QTest::newRow("past the largest file") << "8000000000000000"
                                               << "Адрес за концом файла." + last;
    }

    void refusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));
        f.moveTrackBarTo(0x40);
        f.clickCell(2, 2);
        const auto page = f.page();

        f.pressGoTo({typed});
        QCOMPARE(f.answerer.goToDialogs.size(), 1);
        QCOMPARE(f.answerer.goToDialogs.front().refusals, (QStringList {QString(), refusal}));
        checkShown(f, 0x40, 2, 2, QStringLiteral("000051h"));
        QCOMPARE(f.page(), page);
        QVERIFY(f.answerer.boxes.isEmpty());

        // Refused, then an address: the dialog closes with it.
        f.pressGoTo({typed, QStringLiteral("0x345")});
        QCOMPARE(f.answerer.goToDialogs.size(), 2);
        QCOMPARE(f.answerer.goToDialogs.back().refusals, (QStringList {QString(), refusal}));
        checkShown(f, 0x340, 6, 1, QStringLiteral("000345h"));
    }

    // Before any file is open, Ctrl+G does nothing: no dialog, and the window as it was.
    void nothingBeforeAFile()
    {
        FormFixture f;
        f.pressGoTo({QStringLiteral("0")});
        QCOMPARE(f.answerer.goToDialogs.size(), 0);
        QCOMPARE(f.selectLabel()->text(), QStringLiteral("SelectLabel"));
        QCOMPARE(QApplication::focusWidget(), f.grid());
        f.answerer.addressAnswers.clear();
    }

    // The cell of the address may be the current one already, after the page moved: it is
    // selected anew, for the byte it now shows.
    void theCurrentCellSelectedAnew()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));
        f.clickCell(3, 1);
        f.trackBarKey(Qt::Key_PageDown);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000002h"));

        f.pressGoTo({QStringLiteral("22")});
        checkShown(f, 0x20, 3, 1, QStringLiteral("000022h"));
        QVERIFY(!f.grid()->EditorMode());
    }

    // A go-to to the page on show reads it again, as a step of the track bar does: the page
    // shows the file as it is now.
    void thePageOnShowReadAgain()
    {
        FormFixture f;
        const QString path
            = f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));
        f.trackBarKey(Qt::Key_PageDown);
        QFile other(path);
        QVERIFY(other.open(QIODevice::ReadWrite) && other.seek(0x25) && other.putChar('\x5A'));
        other.close();
        QCOMPARE(f.cell(6, 1), QStringLiteral("25"));

        f.pressGoTo({QStringLiteral("20")});
        checkShown(f, 0x20, 1, 1, QStringLiteral("000020h"));
        QCOMPARE(f.cell(6, 1), QStringLiteral("5A"));
    }

    // Typing after the go-to enters the byte at the address, and "Записать байт в файл" writes
    // it there and nowhere else.
    void typingWritesTheByteThere()
    {
        FormFixture f;
        const QByteArray bytes = testing::countingBytes(0x1000);
        const QString path = f.openFile(QStringLiteral("file4k.bin"), bytes);

        f.pressGoTo({QStringLiteral("0xA7C")});
        type(QStringLiteral("41"));
        QCOMPARE(f.editByteLabel()->text(), QStringLiteral("Новое значение байта 41h"));
        QCOMPARE(f.cell(13, 1), QStringLiteral("41"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QByteArray expected = bytes;
        expected[0xA7C] = 0x41;
        QCOMPARE(testing::readBytes(path), expected);
        QCOMPARE(f.cell(13, 1), QStringLiteral("41"));
    }

    // An editor left open keeps its value (the closing OnSetEditText) while the page moves, as
    // paging from the track bar does; the typed text gives way to the new page.
    void anOpenEditorClosesFirst()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));
        f.typeInto(2, 1, QStringLiteral("7E"));
        QVERIFY(f.grid()->EditorMode());

        f.pressGoTo({QStringLiteral("200")});
        QVERIFY(!f.grid()->EditorMode());
        checkShown(f, 0x200, 1, 1, QStringLiteral("000200h"));
        QCOMPARE(f.form->NewByteValue, 0x7E);
        QCOMPARE(f.editByteLabel()->text(), QStringLiteral("Новое значение байта 7Eh"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("01"));
    }

    // Escape closes the dialog and leaves the open editor as it was.
    void escapeLeavesTheEditorOpen()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));
        f.typeInto(2, 1, QStringLiteral("7E"));
        f.pressGoTo({});
        QCOMPARE(f.answerer.goToDialogs.size(), 1);
        QVERIFY(f.grid()->EditorMode());
        QCOMPARE(f.grid()->InplaceEditor()->text(), QStringLiteral("7E"));
        QCOMPARE(f.trackBarPosition(), 0);
    }

    // The page display of a go-to fails as any page display does: after an Open that failed,
    // the error box; nothing is selected, and the cells keep their texts.
    void aFailingPageDisplay()
    {
        FormFixture f;
        f.openFile(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));
        f.clickCell(4, 4);
        f.open(f.path(QStringLiteral("missing.bin")));
        QCOMPARE(f.answerer.texts(), QStringList {QStringLiteral("File not found.")});
        const auto page = f.page();

        f.pressGoTo({QStringLiteral("345")});
        QCOMPARE(
            f.answerer.texts(),
            (QStringList {QStringLiteral("File not found."), QStringLiteral("I/O error 103.")}));
        QCOMPARE(f.page(), page);
        QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("000033h"));
        QCOMPARE(f.grid()->Col(), 4);
    }

    // In a file of 64 GiB (sparse): Ctrl+G, 712345678, Enter shows that byte selected; typing 41
    // and "Записать байт в файл" put it there on disk.
    void aFileOf64GiB()
    {
        FormFixture f;
        const QString path = f.path(QStringLiteral("64g.bin"));
        constexpr qint64 size = qint64 {64} << 30;
        testing::makeSparseFile(path, size, 'H', 'T');
        f.open(path);

        f.pressGoTo({QStringLiteral("712345678")});
        checkShown(f, 0x712345670, 9, 1, QStringLiteral("712345678h"));
        QCOMPARE(f.cell(0, 1), QStringLiteral("712345670h"));
        QCOMPARE(f.cell(9, 1), QStringLiteral("00"));
        type(QStringLiteral("41"));
        QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
        QVERIFY(f.answerer.boxes.isEmpty());
        QCOMPARE(testing::readRegion(path, 0x712345677, 3), QByteArray("\0A\0", 3));
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(f.cell(9, 1), QStringLiteral("41"));

        f.pressGoTo({QStringLiteral("FFFFFFFFFh")});
        checkShown(f, 0xFFFFFFFF0, 16, 1, QStringLiteral("FFFFFFFFFh"));
        QCOMPARE(f.cell(16, 1), QStringLiteral("54"));
    }

    // --offset with the file of the command line: once it opens, the go-to as if the address
    // was typed; one past the end shows the first page and the dialog with it and why.
    void fromTheCommandLine_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<qint64>("pageStart");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("an address of the file") << "0x2A5" << qint64 {0x2A0} << QString();
        QTest::newRow("one past the end")
            << "1000h" << qint64 {0}
            << "Адрес 001000h за концом файла. Последний адрес файла — 000FFFh.";
    }

    void fromTheCommandLine()
    {
        QFETCH(QString, address);
        QFETCH(qint64, pageStart);
        QFETCH(QString, refusal);
        FormFixture f;
        const QString path = f.file(QStringLiteral("file4k.bin"), testing::countingBytes(0x1000));

        tesmira::openSoon(*f.form, tesmira::nativeFileName(path), address);
        TESMIRA_TRY_COMPARE(
            f.form->accessibleName(),
            QStringLiteral("Открыт файл %1 размер 4096 байт").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(f.trackBarPosition(), pageStart);
        QCOMPARE(f.cell(0, 1), rowAddress(pageStart));
        if (refusal.isEmpty()) {
            QCOMPARE(f.answerer.goToDialogs.size(), 0);
            QCOMPARE(f.selectLabel()->text(), selected + QStringLiteral("0002A5h"));
            QCOMPARE(f.grid()->Col(), 6);
        } else {
            TESMIRA_TRY_COMPARE(f.answerer.goToDialogs.size(), 1);
            const testing::ShownGoTo &shown = f.answerer.goToDialogs.front();
            QCOMPARE(shown.startText, address);
            QCOMPARE(shown.refusals, QStringList {refusal});
            QCOMPARE(f.selectLabel()->text(), QStringLiteral("SelectLabel"));
        }
        QVERIFY(f.answerer.boxes.isEmpty());
    }

    // The track bar's tooltip names the key.
    void trackBarNamesTheKey()
    {
        FormFixture f;
        QCOMPARE(f.trackBar()->toolTip(), QStringLiteral("Перейти к адресу: Ctrl+G"));
    }
};

QTEST_MAIN(TestGoToAddress)
#include "tst_go_to_address.moc"
