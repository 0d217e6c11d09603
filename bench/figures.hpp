#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace tesmira::bench {

// What a row's figures are held against: nothing, another column's figure times a factor (at
// most), another column's figure plus an amount (at most), or a plain value (at least, or at
// most).
struct Target
{
    enum class Kind { None, MaxRatio, MaxDifference, MinValue, MaxValue };
    Kind kind = Kind::None;
    double limit = 0;
    int column = -1; // the one column held against the limit; -1 for every one
    int against = 0; // the column whose figure the limit is reckoned from; 0, the reference
};

// One measured quantity: samples per column, summed up as their median.
struct Row
{
    QString name;
    QString unit;
    Target target;
    std::map<int, std::vector<double>> samples;

    // Keeps one sample of column `column`.
    void add(int column, double value) { samples[column].push_back(value); }
};

// A table of medians with each column compared with the first (the reference): a ratio for
// times, a difference for memory. A target reckoned from another column names that column and
// gives the comparison with it. Rows keep the order in which they were declared.
class Table
{
public:
    Table(QString title, QStringList columns);

    // Declares a row (or returns the one of that name); the reference stays valid.
    Row &row(const QString &name, const QString &unit, Target target = {});

    // The median of a row's samples in `column`, 0 for none or no such row.
    [[nodiscard]] double medianOf(const QString &name, int column) const;

    // Writes the table to `out`: medians, their comparison with the reference column, how many
    // samples each median has, and whether the target is met. Rows without samples are left out.
    void print(std::FILE *out) const;

private:
    // One row's line: its medians, their comparisons, the samples and the target.
    [[nodiscard]] QString line(const Row &row) const;

    QString m_title;
    QStringList m_columns;
    std::vector<std::unique_ptr<Row>> m_rows;
};

// The median of `values`, 0 for none.
[[nodiscard]] double median(std::vector<double> values);

// Milliseconds on the steady clock since it was made.
class Stopwatch
{
public:
    [[nodiscard]] double milliseconds() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start)
            .count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace tesmira::bench
