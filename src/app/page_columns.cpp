#include "app/page_columns.hpp"

#include "page/page_geometry.hpp"
#include "view/byte_text.hpp"
#include "widgets/grid/cell_painter.hpp"
#include "widgets/grid/grid_metrics.hpp"
#include "widgets/grid/string_grid.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

namespace tesmira {

namespace {

const QString hexDigits = QStringLiteral("0123456789ABCDEF");

// Bytes whose characters are among the widest in common fonts: per mille, Щ, Ж, W and @.
constexpr std::array<std::uint8_t, 5> likelyWidest {0x89, 0xD9, 0xC6, 'W', '@'};

constexpr std::array<std::uint8_t, 256> everyByte = [] {
    std::array<std::uint8_t, 256> bytes {};
    std::iota(bytes.begin(), bytes.end(), std::uint8_t {0});
    return bytes;
}();

// The width the text column needs for rows of `bytes`: a row of 16 characters is at most 16
// times as wide as the widest of them drawn alone.
int rowTextNeed(const QFont &font, std::span<const std::uint8_t> bytes)
{
    qreal widestCharacter = 0;
    for (const std::uint8_t byte : bytes)
        widestCharacter = std::max(widestCharacter,
                                   cellTextWidth(font, drawnCharacters(characterOfByte(byte))));
    return StringGrid::TextIndent
        + static_cast<int>(std::ceil(PageGeometry::RowLength * widestCharacter));
}

// The width a cell needs for `text`: the indent, then the text.
int cellWidthFor(const QFont &font, const QString &text)
{
    return StringGrid::TextIndent + static_cast<int>(std::ceil(cellTextWidth(font, text)));
}

// The widest of the hexadecimal digits from `low` to `high`.
QChar widestDigit(const QFontMetricsF &metrics, int low, int high)
{
    QChar widest = hexDigits[low];
    for (int digit = low + 1; digit <= high; ++digit) {
        if (metrics.horizontalAdvance(hexDigits[digit]) > metrics.horizontalAdvance(widest))
            widest = hexDigits[digit];
    }
    return widest;
}

} // namespace

QString widestAddressText(const QFont &font, FileOffset largest)
{
    const QString text = offsetText(largest);
    const QString digits = text.chopped(1);
    const qsizetype count = digits.size();
    const QString suffix = text.right(1);
    const QFontMetricsF metrics(font);
    const QChar anyDigit = widestDigit(metrics, 1, 15);
    const bool padded = count == offsetText(0).size() - 1;

    // Every address ends in 0. The candidates: the largest itself; one digit fewer (unless
    // addresses are padded to that many), all of them the widest; and, for each place, the
    // largest's digits before it, a smaller one there and the widest after it.
    QStringList candidates {text};
    if (!padded)
        candidates << QString(count - 2, anyDigit) + QLatin1Char('0') + suffix;
    for (qsizetype place = 0; place + 1 < count; ++place) {
        const int low = place == 0 && !padded ? 1 : 0;
        const int high = static_cast<int>(hexDigits.indexOf(digits[place])) - 1;
        if (high < low)
            continue;
        candidates << digits.left(place) + widestDigit(metrics, low, high)
                + QString(count - place - 2, anyDigit) + QLatin1Char('0') + suffix;
    }
    QString widest;
    qreal widestWidth = -1;
    for (const QString &candidate : candidates) {
        const qreal width = cellTextWidth(font, candidate);
        if (width > widestWidth) {
            widest = candidate;
            widestWidth = width;
        }
    }
    return widest;
}

PageColumns::PageColumns(StringGrid &grid)
    : m_grid(grid)
{
    for (int col = 0; col < StringGrid::ColCount; ++col)
        m_leastWidths[static_cast<std::size_t>(col)] = grid.ColWidths(col);
    const QFont font = grid.font();

    const QFontMetricsF metrics(font);
    const int byteNeed = cellWidthFor(font, QString(2, widestDigit(metrics, 0, 15)));
    for (int col = PageGeometry::FirstByteColumn; col < PageGeometry::TextColumn; ++col)
        grid.setColWidths(col, std::max(m_leastWidths[static_cast<std::size_t>(col)], byteNeed));

    const int rowNeed = StringGrid::TextIndent + static_cast<int>(std::ceil(metrics.height()));
    for (int row = 0; row < StringGrid::RowCount; ++row)
        grid.setRowHeights(row, std::max(grid.RowHeights(row), rowNeed));

    grid.setCondensedText(PageGeometry::TextColumn, true);
    fitTextColumn();
}

void PageColumns::fitAddresses(std::int64_t lastOffset)
{
    const FileOffset lastPage = lastOffset < 0 ? 0 : static_cast<FileOffset>(lastOffset);
    const FileOffset largest = lastPage / PageGeometry::RowLength * PageGeometry::RowLength
        + PageGeometry::PageLength - PageGeometry::RowLength;
    if (largest == m_largestAddress)
        return;
    m_largestAddress = largest;
    const int need = cellWidthFor(m_grid.font(), widestAddressText(m_grid.font(), largest));
    m_grid.setColWidths(PageGeometry::AddressColumn,
                        std::max(m_leastWidths[PageGeometry::AddressColumn], need));
    fitTextColumn();
}

void PageColumns::fitRowTexts()
{
    if (m_rowsShown)
        return;
    m_rowsShown = true;
    m_textColumnNeed = rowTextNeed(m_grid.font(), likelyWidest);
    fitTextColumn();
}

void PageColumns::fitTextColumn()
{
    int others = 0;
    for (int col = 0; col < StringGrid::ColCount; ++col) {
        if (col != PageGeometry::TextColumn)
            others += m_grid.ColWidths(col) + GridMetrics::LineWidth;
    }
    const int least = m_leastWidths[PageGeometry::TextColumn];
    const int room = m_grid.contentsRect().width() - others - GridMetrics::LineWidth;
    // Rows of the likeliest widest characters that already fill the room leave the rest unmeasured.
    if (m_rowsShown && !m_needMeasured && m_textColumnNeed < room) {
        m_textColumnNeed = rowTextNeed(m_grid.font(), everyByte);
        m_needMeasured = true;
    }
    m_grid.setColWidths(PageGeometry::TextColumn,
                        std::max(least, std::min(m_textColumnNeed, room)));
}

} // namespace tesmira
