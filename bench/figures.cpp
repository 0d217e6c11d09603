/*
 * Collects benchmark samples in named rows and prints them as a fixed-width text table of medians.
 * Table::row() finds or makes a row, callers add samples to it by column number, and nothing is
 * summed up until print() or medianOf() asks for it. For each row with samples, line() reduces
 * every column to its median once and hands those medians to the helpers that format the figures,
 * compare them and judge the target. Column 0 is the reference for the comparisons in the cells.
 */
#include "figures.hpp"

#include <algorithm>
#include <cmath>

namespace tesmira::bench {

namespace {

// Widths of the table's columns in characters.
constexpr qsizetype nameWidth = 40;
constexpr qsizetype columnWidth = 19;

// A figure with three significant digits or more, never in exponent form.
QString number(double value)
{
    // Three decimals serve values from 0.01 up to 1, as well as zero and negatives. Below 0.01 the
    // count grows with the leading zeros: for 0.00456 the floored logarithm is -3, so 2 + 3 = 5
    // decimals print 0.00456. The test for value > 0 keeps zero away from the logarithm.
    int decimals = 3;
    if (value >= 100)
        decimals = 0;
    else if (value >= 10)
        decimals = 1;
    else if (value >= 1)
        decimals = 2;
    else if (value > 0 && value < 0.01)
        decimals = 2 - int(std::floor(std::log10(value)));
    return QString::number(value, 'f', decimals);
}

// A figure against the reference column's: the difference where the target is one, else the
// ratio.
QString comparison(const Target &target, double value, double reference)
{
    if (target.kind == Target::Kind::MaxDifference) {
        const double difference = value - reference;
        // number() picks its decimals by size for positive values only, so the sign is written
        // apart and the magnitude passed: -250 gives "-250", not "-250.000".
        return (difference < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + number(std::abs(difference));
    }
    // No ratio can be formed from a zero or negative reference, so the cell gets no comparison.
    if (reference <= 0)
        return {};
    return QStringLiteral("x") + QString::number(value / reference, 'f', 2);
}

// The target as the table states it, empty for none. `against` names the column it is reckoned
// from, empty for the reference.
QString targetText(const Target &target, const QString &unit, const QString &against)
{
    const QString of = against.isEmpty() ? QString() : QStringLiteral(" of ") + against;
    switch (target.kind) {
    case Target::Kind::MaxRatio:
        return QStringLiteral("<= x") + QString::number(target.limit) + of;
    case Target::Kind::MaxDifference:
        return QStringLiteral("<= +") + QString::number(target.limit) + QLatin1Char(' ') + unit
            + of;
    case Target::Kind::MinValue:
        return QStringLiteral(">= ") + QString::number(target.limit) + QLatin1Char(' ') + unit;
    case Target::Kind::MaxValue:
        return QStringLiteral("<= ") + QString::number(target.limit) + QLatin1Char(' ') + unit;
    case Target::Kind::None:
        break;
    }
    return {};
}

// Whether every column's median meets the target; true for a row without one.
bool met(const Target &target, const std::map<int, double> &medians)
{
    // A ratio or difference whose reference column has no median cannot fail, and neither can a
    // target column without one. With a ratio limit of 1.2 and a reference of 10, 11.9 passes and
    // 12.1 fails.
    const auto reference = medians.find(target.against);
    for (const auto &[column, value] : medians) {
        if (target.column >= 0 && column != target.column)
            continue;
        switch (target.kind) {
        case Target::Kind::MaxRatio:
            if (reference != medians.end() && value > reference->second * target.limit)
                return false;
            break;
        case Target::Kind::MaxDifference:
            if (reference != medians.end() && value > reference->second + target.limit)
                return false;
            break;
        case Target::Kind::MinValue:
            if (value < target.limit)
                return false;
            break;
        case Target::Kind::MaxValue:
            if (value > target.limit)
                return false;
            break;
        case Target::Kind::None:
            break;
        }
    }
    return true;
}

void printLine(std::FILE *out, const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), out);
}

} // namespace

Table::Table(QString title, QStringList columns)
    : m_title(std::move(title))
    , m_columns(std::move(columns))
{ }

Row &Table::row(const QString &name, const QString &unit, Target target)
{
    // Names are the key: for a known name the unit and target passed now are ignored, and new
    // samples join the earlier ones.
    for (const auto &row : m_rows) {
        if (row->name == name)
            return *row;
    }
    // Each row is allocated on its own, so growth of the vector moves only pointers and callers
    // can hold several rows at once.
    m_rows.push_back(std::make_unique<Row>(Row {name, unit, target, {}}));
    return *m_rows.back();
}

double Table::medianOf(const QString &name, int column) const
{
    for (const auto &row : m_rows) {
        const auto found = row->samples.find(column);
        if (row->name == name && found != row->samples.end())
            return bench::median(found->second);
    }
    return 0;
}

void Table::print(std::FILE *out) const
{
    printLine(out, QString());
    printLine(out, m_title);
    QString header = QStringLiteral("median").leftJustified(nameWidth);
    for (const QString &column : m_columns)
        header += column.leftJustified(columnWidth);
    printLine(out, header + QStringLiteral("samples  target"));

    for (const auto &row : m_rows) {
        if (!row->samples.empty())
            printLine(out, line(*row));
    }
    std::fflush(out);
}

QString Table::line(const Row &row) const
{
    std::map<int, double> medians;
    // Stays at this maximum only for a row without samples, which print() skips. Columns with 75
    // and 74 samples show 74.
    std::size_t fewest = SIZE_MAX;
    for (const auto &[column, values] : row.samples) {
        medians[column] = median(values);
        fewest = std::min(fewest, values.size());
    }
    const auto reference = medians.find(0);
    QString text = (row.name + QStringLiteral(", ") + row.unit).leftJustified(nameWidth);
    for (int column = 0; column < m_columns.size(); ++column) {
        const auto found = medians.find(column);
        QString cell;
        if (found != medians.end()) {
            cell = number(found->second);
            // A figure held against a plain value at most stands on its own.
            if (column > 0 && reference != medians.end()
                && row.target.kind != Target::Kind::MaxValue)
                cell += QLatin1Char(' ') + comparison(row.target, found->second, reference->second);
        }
        text += cell.leftJustified(columnWidth);
    }
    text += QString::number(fewest).leftJustified(9);
    const Target &goal = row.target;
    // Column 0 is left out because the cells already show the comparison with it.
    const bool elsewhere = goal.against > 0 && goal.against < m_columns.size();
    const QString target
        = targetText(goal, row.unit, elsewhere ? m_columns[goal.against] : QString());
    if (!target.isEmpty()) {
        text += target;
        const auto against = medians.find(goal.against);
        const auto held = medians.find(goal.column);
        // With target column 3 against column 2, medians of 208 and 200 add " (x1.04)". A target
        // for every column (-1) finds no single median here and adds nothing.
        if (elsewhere && against != medians.end() && held != medians.end())
            text += QStringLiteral(" (") + comparison(goal, held->second, against->second)
                + QLatin1Char(')');
        text += met(goal, medians) ? QStringLiteral(": met") : QStringLiteral(": MISSED");
    }
    return text;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // The vector is a copy, so reordering it leaves the row's samples alone. For 4, 1, 3, 2 the
    // middle is index 2, which receives 3; the largest value before it is 2, giving 2.5.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

} // namespace tesmira::bench
