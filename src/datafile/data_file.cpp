#include "datafile/data_file.hpp"

#include "datafile/system_failure.hpp"

#include <utility>

namespace tesmira {

void failWithSystemError() noexcept
{
    // Has to follow the failed call directly, since another system call may overwrite the error
    // number.
    setPendingIoCode(lastSystemError());
}

void settleTransfer(bool succeeded, std::int64_t count, std::int32_t shortCode) noexcept
{
    // A successful call that moved no byte leaves no system error to read, so the caller's
    // shortCode is used.
    if (!succeeded)
        failWithSystemError();
    else if (count == 0)
        setPendingIoCode(shortCode);
}

DataFile::~DataFile()
{
    closeHandle();
}

void DataFile::bind(NativeFileName name)
{
    closeHandle();
    m_name = std::move(name);
    m_state = State::Closed;
    m_unflushed = false;
}

void DataFile::flush()
{
    if (!isOpen(IoCode::NotOpen) || !m_unflushed)
        return;
    // Whatever the system answers, it has answered for these bytes: a failure is not repeated
    // by the next flush, which the next write asks for again.
    m_unflushed = false;
    flushToMedium();
}

void DataFile::openChecked(Access access)
{
    open(access);
    ioCheck();
}

std::int64_t DataFile::sizeChecked()
{
    const std::int64_t length = size();
    ioCheck();
    return length;
}

void DataFile::seekChecked(FileOffset record)
{
    seek(record);
    ioCheck();
}

std::uint8_t DataFile::readRecordChecked()
{
    std::uint8_t byte = 0;
    readRecord(byte);
    ioCheck();
    return byte;
}

void DataFile::writeRecordChecked(std::uint8_t byte)
{
    writeRecord(byte);
    ioCheck();
}

void DataFile::flushChecked()
{
    flush();
    ioCheck();
}

void DataFile::settleWrite(bool succeeded, std::int64_t count) noexcept
{
    settleTransfer(succeeded, count, IoCode::ShortWrite);
    if (succeeded && count > 0)
        m_unflushed = true;
}

bool DataFile::readyToOpen() noexcept
{
    // Unbound and Open are both refused here, so opening again takes a new bind first.
    if (m_state != State::Closed) {
        setPendingIoCode(IoCode::NotOpen);
        return false;
    }
    // The system would read the name only up to the NUL and open some other file.
    if (m_name.find(NativeFileName::value_type {}) != NativeFileName::npos) {
        setPendingIoCode(IoCode::InvalidName);
        return false;
    }
    return true;
}

bool DataFile::isOpen(std::int32_t codeWhenNot) noexcept
{
    if (m_state == State::Open)
        return true;
    setPendingIoCode(codeWhenNot);
    return false;
}

bool DataFile::isOpenForWriting() noexcept
{
    if (m_state == State::Open && m_access == Access::ReadWrite)
        return true;
    setPendingIoCode(IoCode::AccessDenied);
    return false;
}

bool DataFile::readyToSeek(FileOffset record) noexcept
{
    if (!isOpen(IoCode::NotOpen))
        return false;
    // The platform seeks cast record to a signed offset, so its range is checked beforehand.
    if (record > LargestByteOffset) {
        setPendingIoCode(IoCode::NegativeSeek);
        return false;
    }
    return true;
}

} // namespace tesmira
