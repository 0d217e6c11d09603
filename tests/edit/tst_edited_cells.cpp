// The cells that the page write reads from the page model: the byte cells typed into, with the
// offsets they show, while the rows stand for the open file.

#include "edit/edited_cells.hpp"
#include "page/page_model.hpp"

#include <QTest>

namespace {

// "offset text" for each cell, in order.
QStringList listed(const std::vector<tesmira::EditedCell> &cells)
{
    QStringList texts;
    for (const tesmira::EditedCell &cell : cells)
        texts << QStringLiteral("%1 %2").arg(cell.offset, 0, 16).arg(cell.text);
    return texts;
}

} // namespace

class TestEditedCells : public QObject
{
    Q_OBJECT

private slots:
    // Byte cells only, in row order whatever order they were typed in, each with its offset on
    // the page shown; a typed cell past the end is listed too (the page write skips it), the
    // address and text columns and the cells left alone are not.
    void typedByteCellsInRowOrder()
    {
        tesmira::PageModel page;
        page.range().setMax(0x12FF);
        page.range().setPosition(0x1230);
        page.readingBegun();
        tesmira::PageCells &cells = page.cells();
        cells.setText(1, 1, QStringLiteral("00"));
        cells.setPastTheEnd(16, 16);
        cells.setTypedText(16, 16, QStringLiteral("zz"));
        cells.setTypedText(3, 2, QStringLiteral("1FF"));
        cells.setTypedText(1, 1, QStringLiteral("41"));
        cells.setTypedText(17, 1, QStringLiteral("ABC"));
        cells.setTypedText(0, 1, QStringLiteral("FF"));
        QCOMPARE(listed(tesmira::editedCells(page)),
                 QStringList({"1230 41", "1242 1FF", "132f zz"}));
    }

    // A cell that the program set again after it was typed into is no longer listed.
    void cellSetAgainIsNotListed()
    {
        tesmira::PageModel page;
        page.range().setMax(4095);
        page.readingBegun();
        page.cells().setTypedText(5, 5, QStringLiteral("41"));
        page.cells().setText(5, 5, QStringLiteral("3A"));
        QVERIFY(tesmira::editedCells(page).empty());
    }

    // Nothing typed into the rows of a file replaced by another reaches the new one.
    void noneWhileTheRowsBelongToAnotherFile()
    {
        tesmira::PageModel page;
        page.range().setMax(4095);
        page.cells().setTypedText(2, 2, QStringLiteral("41"));
        QVERIFY(tesmira::editedCells(page).empty());
        page.readingBegun();
        page.cells().setTypedText(2, 2, QStringLiteral("41"));
        QCOMPARE(tesmira::editedCells(page).size(), std::size_t {1});
        page.fileReplaced();
        page.cells().setTypedText(3, 3, QStringLiteral("42"));
        QVERIFY(tesmira::editedCells(page).empty());
    }
};

QTEST_APPLESS_MAIN(TestEditedCells)
#include "tst_edited_cells.moc"
