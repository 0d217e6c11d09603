// The address a user types to go to: how a text reads, and what a file makes of it.

#include "view/address_text.hpp"

#include <QTest>

using tesmira::AddressReading;
using Fault = tesmira::AddressReading::Fault;

// Makes the enum known to Qt's meta-type system, through which addColumn<Fault> and QFETCH pass a
// value from a data row to its test.
Q_DECLARE_METATYPE(Fault)

namespace {

// An upper-case hexadecimal text of `count` digits `digit`.
QString digits(qsizetype count, char digit)
{
    // The braces pick QString's constructor of a size and a character: digits(3, 'F') gives "FFF".
    return {count, QLatin1Char(digit)};
}

} // namespace

// Each test function runs once for every row of the table that the function of the same name with
// _data fills. No file is needed: addressInFile takes the file's end as a number, its last offset.
class TestAddressText : public QObject
{
    Q_OBJECT

private slots:
    // The rows come in groups: texts that read as an address, values too large, and texts that are
    // empty or not hexadecimal. A row with a fault expects the address 0, because the test
    // compares the whole reading and not the fault alone.
    void readAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("address");
        QTest::addColumn<Fault>("fault");
        const Fault none = Fault::None;
        // Digits are hexadecimal even without a mark. This value takes 35 bits, so it would not
        // survive a 32-bit step on the way.
        QTest::newRow("bare digits") << "712345678" << quint64 {0x712345678} << none;
        QTest::newRow("h after") << "712345678h" << quint64 {0x712345678} << none;
        QTest::newRow("H after") << "1F40H" << quint64 {0x1F40} << none;
        QTest::newRow("0x before") << "0x1f40" << quint64 {0x1F40} << none;
        QTest::newRow("0X before") << "0X1F40" << quint64 {0x1F40} << none;
        QTest::newRow("mixed-case digits") << "aBcDeF" << quint64 {0xABCDEF} << none;
        QTest::newRow("zero") << "0" << quint64 {0} << none;
        QTest::newRow("zero with h") << "0h" << quint64 {0} << none;
        QTest::newRow("zero with 0x") << "0x0" << quint64 {0} << none;
        // Leading zeros add nothing to the value, so an address copied from the column reads back
        // as it was.
        QTest::newRow("as the address column shows it") << "0000F0h" << quint64 {0xF0} << none;
        QTest::newRow("blanks around") << "  \t1F40h  " << quint64 {0x1F40} << none;
        QTest::newRow("no-break space and line break around") << "\u00A00x1F40\n"
                                                              << quint64 {0x1F40} << none;
        // The largest address that reads: the top of a signed 64-bit offset.
        QTest::newRow("2^63 - 1") << "7FFFFFFFFFFFFFFF" << quint64 {0x7FFF'FFFF'FFFF'FFFF} << none;
        // The text has 56 digits, so the limit must be on the value and not on the length of the
        // text.
        QTest::newRow("2^63 - 1 behind many zeros")
            << digits(40, '0') + "7FFFFFFFFFFFFFFFh" << quint64 {0x7FFF'FFFF'FFFF'FFFF} << none;

        // The first value past the limit. It would still fit in the unsigned address, yet it is a
        // fault.
        QTest::newRow("2^63") << "8000000000000000" << quint64 {0} << Fault::TooLarge;
        QTest::newRow("2^64 - 1") << "0xFFFFFFFFFFFFFFFF" << quint64 {0} << Fault::TooLarge;
        // In plain 64-bit arithmetic this value would wrap to 0 and pass for the first byte.
        QTest::newRow("2^64") << "10000000000000000h" << quint64 {0} << Fault::TooLarge;
        QTest::newRow("a hundred digits") << digits(100, 'F') << quint64 {0} << Fault::TooLarge;

        // A text with nothing left after trimming has its own fault, which lets the message ask
        // for an address instead of calling the text wrong.
        QTest::newRow("empty") << "" << quint64 {0} << Fault::Empty;
        QTest::newRow("blanks alone") << " \t " << quint64 {0} << Fault::Empty;
        const Fault notHex = Fault::NotHexadecimal;
        // A mark needs at least one digit with it; "h" and "0x" alone do not stand for zero.
        QTest::newRow("h alone") << "h" << quint64 {0} << notHex;
        QTest::newRow("0x alone") << "0x" << quint64 {0} << notHex;
        // The two marks exclude each other, and neither may be repeated or change sides.
        QTest::newRow("0x and h") << "0x1F40h" << quint64 {0} << notHex;
        QTest::newRow("h twice") << "1F40hh" << quint64 {0} << notHex;
        QTest::newRow("h before") << "h1F40" << quint64 {0} << notHex;
        QTest::newRow("minus") << "-1" << quint64 {0} << notHex;
        QTest::newRow("plus") << "+1F40" << quint64 {0} << notHex;
        QTest::newRow("dollar") << "$1F40" << quint64 {0} << notHex;
        // Blanks are dropped at the two ends only; one between digits, or between digits and a
        // mark, spoils the text.
        QTest::newRow("inner blank") << "1F 40" << quint64 {0} << notHex;
        QTest::newRow("blank before h") << "1F40 h" << quint64 {0} << notHex;
        QTest::newRow("blank after 0x") << "0x 1F40" << quint64 {0} << notHex;
        QTest::newRow("letter past F") << "1G" << quint64 {0} << notHex;
        // U+0410 and U+0412 look like the Latin A and B, and U+FF11 below counts as a digit in
        // Unicode, but only the ASCII digits and letters are taken.
        QTest::newRow("Cyrillic look-alikes") << "\u0410\u0412" << quint64 {0} << notHex;
        QTest::newRow("full-width digit") << "\uFF11" << quint64 {0} << notHex;
        // A wrong character outweighs the size: thirty F's are already too large, yet the G at the
        // end makes the fault NotHexadecimal.
        QTest::newRow("too many digits and a letter past F")
            << digits(30, 'F') + "G" << quint64 {0} << notHex;
    }

    void readAddress()
    {
        QFETCH(QString, text);
        QFETCH(quint64, address);
        QFETCH(Fault, fault);
        // The parentheses around the braces keep the preprocessor from splitting the macro's
        // argument at the comma.
        QCOMPARE(tesmira::readAddress(text), (AddressReading {address, fault}));
    }

    // An empty refusal marks a row whose address is accepted. In the other rows the address 0 is
    // only a filler that the test does not compare.
    void addressInFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("lastOffset");
        QTest::addColumn<quint64>("address");
        QTest::addColumn<QString>("refusal");
        // The last offset of a file is its length less one: 1024 bytes end at 0x3FF.
        const qint64 oneKiB = 0x3FF;
        const QString lastOfOneKiB = QStringLiteral("Последний адрес файла — 0003FFh.");
        QTest::newRow("the first byte") << "0" << oneKiB << quint64 {0} << QString();
        QTest::newRow("the last byte") << "3FFh" << oneKiB << quint64 {0x3FF} << QString();
        // The refusal names the address as it was understood, in the form of the address column:
        // 0x400 becomes 000400h.
        QTest::newRow("one past the last byte")
            << "0x400" << oneKiB << quint64 {0} << "Адрес 000400h за концом файла. " + lastOfOneKiB;
        // No value is read from a text this large, so the refusal cannot name the address and
        // leaves it out.
        QTest::newRow("past 2^63 - 1") << "8000000000000000" << oneKiB << quint64 {0}
                                       << "Адрес за концом файла. " + lastOfOneKiB;
        QTest::newRow("no address")
            << "1G" << oneKiB << quint64 {0}
            << "Это не адрес: нужно шестнадцатеричное число, например 1F40, 1F40h или 0x1F40. "
                + lastOfOneKiB;
        QTest::newRow("nothing typed")
            << " " << oneKiB << quint64 {0}
            << "Введите шестнадцатеричный адрес, например 1F40, 1F40h или 0x1F40. " + lastOfOneKiB;

        // The 64 has to be a qint64 before the shift, as 2^36 does not fit in a 32-bit int. The
        // result is 0xFFFFFFFFF.
        const qint64 last64GiB = (qint64 {64} << 30) - 1;
        QTest::newRow("64 GiB: a byte far in")
            << "712345678" << last64GiB << quint64 {0x712345678} << QString();
        QTest::newRow("64 GiB: the last byte")
            << "FFFFFFFFFh" << last64GiB << quint64 {0xF'FFFF'FFFF} << QString();
        // Six digits are the least width, not a fixed one: this address is shown with all ten.
        QTest::newRow("64 GiB: one past the last byte")
            << "1000000000h" << last64GiB << quint64 {0}
            << QStringLiteral("Адрес 1000000000h за концом файла. Последний адрес файла — "
                              "FFFFFFFFFh.");

        // A file of the greatest length, 2^63 - 1 bytes, has its last byte at 2^63 - 2. So 2^63 -
        // 1 is still readable as an address but always lies past the end.
        const qint64 lastOfLargest = std::numeric_limits<qint64>::max() - 1;
        QTest::newRow("the largest file: its last byte")
            << "7FFFFFFFFFFFFFFE" << lastOfLargest << quint64 {0x7FFF'FFFF'FFFF'FFFE} << QString();
        QTest::newRow("the largest file: 2^63 - 1")
            << "7FFFFFFFFFFFFFFF" << lastOfLargest << quint64 {0}
            << QStringLiteral("Адрес 7FFFFFFFFFFFFFFFh за концом файла. Последний адрес файла — "
                              "7FFFFFFFFFFFFFFEh.");

        // Takes the place of the sentence about the last address, since an empty file has none.
        const QString empty = QStringLiteral("Файл пуст: в нём нет ни одного байта.");
        // The last offset 0 means one byte and -1 means none, so address 0 is accepted here and
        // refused for the empty file below.
        QTest::newRow("one-byte file: its byte") << "0h" << qint64 {0} << quint64 {0} << QString();
        QTest::newRow("one-byte file: past it")
            << "1" << qint64 {0} << quint64 {0}
            << QStringLiteral("Адрес 000001h за концом файла. Последний адрес файла — 000000h.");
        QTest::newRow("empty file: address 0")
            << "0" << qint64 {-1} << quint64 {0} << "Адрес 000000h за концом файла. " + empty;
        QTest::newRow("empty file: no address")
            << "x" << qint64 {-1} << quint64 {0}
            << "Это не адрес: нужно шестнадцатеричное число, например 1F40, 1F40h или 0x1F40. "
                + empty;
    }

    void addressInFile()
    {
        QFETCH(QString, text);
        QFETCH(qint64, lastOffset);
        QFETCH(quint64, address);
        QFETCH(QString, refusal);
        const auto found = tesmira::addressInFile(text, lastOffset);
        // Null when the variant holds an offset, that is, when the address was accepted.
        const auto *refused = std::get_if<QString>(&found);
        // A failed QCOMPARE returns from the test, so the offset is compared only where an
        // acceptance was expected.
        QCOMPARE(refused ? *refused : QString(), refusal);
        if (!refused)
            QCOMPARE(std::get<tesmira::FileOffset>(found), address);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestAddressText)
#include "tst_address_text.moc"
