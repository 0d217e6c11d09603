#pragma once

// What the file layer's I/O check raised, for the file layer's tests on either system.

#include "datafile/io_error.hpp"

#include <QString>
#include <QTest>

#include <utility>

namespace testing {

// What one I/O check raised: code and message, or 0 and nothing when it raised nothing.
struct Outcome
{
    std::int32_t code = 0;
    QString message;

    bool operator==(const Outcome &) const = default;
};

inline char *toString(const Outcome &outcome)
{
    return QTest::toString(QStringLiteral("%1 \"%2\"").arg(outcome.code).arg(outcome.message));
}

// Runs `operation` and tells what EInOutError it threw.
template<typename Operation>
Outcome outcomeOf(Operation &&operation)
{
    try {
        std::forward<Operation>(operation)();
    } catch (const tesmira::EInOutError &error) {
        return {error.ErrorCode, QString::fromStdString(error.message())};
    }
    return {};
}

// Runs the I/O check and tells what it raised.
inline Outcome ioOutcome()
{
    return outcomeOf(tesmira::ioCheck);
}

} // namespace testing
