// The rule that turns a cell's text into a byte.

#include "edit/cell_text.hpp"

#include <QTest>

// Runs a table of texts through cellTextToByte, one row at a time, and compares each result with
// the expected byte. The rows describe a conversion with no separate failure result: hex digits
// give the low eight bits of their value, while an empty text, a stray character or a value wider
// than 32 bits gives zero.
class TestCellText : public QObject
{
    Q_OBJECT

private slots:
    void cellTextToByte_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("byte");
        QTest::newRow("two digits") << "41" << 0x41;
        QTest::newRow("lower-case digit") << "a" << 0x0A;
        QTest::newRow("mixed case") << "aB" << 0xAB;
        QTest::newRow("low eight bits") << "1FF" << 0xFF;
        // The value is cut down, not clamped: 0x3AB keeps its low byte 0xAB, where clamping would
        // give 0xFF.
        QTest::newRow("three digits after F2") << "3AB" << 0xAB;
        QTest::newRow("largest value") << "FFFFFFFF" << 0xFF;
        QTest::newRow("leading zeros") << "000000000041" << 0x41;
        // Width is judged by value, not by digit count: these 18 digits still fit in 32 bits.
        QTest::newRow("many leading zeros, largest value") << "0000000000FFFFFFFE" << 0xFE;
        QTest::newRow("too wide") << "100000000" << 0x00;
        // Masking alone would give 0xAB here; the expected zero shows that the whole text is
        // turned down.
        QTest::newRow("too wide, low byte not zero") << "1000000AB" << 0x00;
        QTest::newRow("empty") << "" << 0x00;
        QTest::newRow("zero") << "0" << 0x00;
        QTest::newRow("blank past the end") << " " << 0x00;
        QTest::newRow("leading blank") << " 41" << 0x00;
        QTest::newRow("trailing blank") << "41 " << 0x00;
        QTest::newRow("inner blank") << "4 1" << 0x00;
        QTest::newRow("typed prefix") << "0x41" << 0x00;
        QTest::newRow("dollar") << "$41" << 0x00;
        QTest::newRow("minus") << "-1" << 0x00;
        QTest::newRow("plus") << "+1" << 0x00;
        QTest::newRow("letter past F") << "G" << 0x00;
        QTest::newRow("Cyrillic look-alike") << "\u0410\u0412" << 0x00;
        QTest::newRow("full-width digit") << "\uFF11" << 0x00;
        QTest::newRow("line break") << "41\n" << 0x00;
        // The "zz" after the NUL would otherwise make the result zero.
        QTest::newRow("NUL ends the text")
            << QStringLiteral("4") + QChar(0) + QStringLiteral("zz") << 0x04;
        QTest::newRow("NUL first") << QString(QChar(0)) + QStringLiteral("41") << 0x00;
        QTest::newRow("text column of hex digits") << "ABC" << 0xBC;
        QTest::newRow("text column of other characters") << "Hello, world" << 0x00;
        QTest::newRow("ten thousand zeros and a digit")
            << QString(10000, QLatin1Char('0')) + "7" << 0x07;
    }

    void cellTextToByte()
    {
        QFETCH(QString, text);
        QFETCH(int, byte);
        QCOMPARE(int(tesmira::cellTextToByte(text)), byte);
    }
};

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_cell_text.moc"
