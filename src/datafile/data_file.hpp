#pragma once

#include "datafile/file_offset.hpp"
#include "datafile/io_error.hpp"
#include "datafile/native_file.hpp"

#include <cstdint>

namespace tesmira {

struct SystemCalls;

// The one open file, addressed as one-byte records: record n is the byte at offset n.
// Each operation comes twice: checked, followed at once by the I/O check, so that its failure is
// thrown as EInOutError (what the program's commands use); and bare, leaving a pending code for
// the next ioCheck() instead of throwing (what the file layer's own tests read).
class DataFile
{
public:
    enum class State { Unbound, Closed, Open };
    // What open() opens the file for.
    enum class Access { ReadWrite, ReadOnly };

    DataFile() = default;
    ~DataFile();
    DataFile(const DataFile &) = delete;
    DataFile &operator=(const DataFile &) = delete;

    // Forgets the former file (closing its handle) and binds a path as the system takes it; the
    // state becomes Closed. Never fails.
    void bind(NativeFileName name);

    // Opens the existing bound file for reading and writing, or for reading only, never creating
    // or truncating it. Objects without a position (a FIFO, a socket) and folders are refused
    // before anything is opened. On failure the state stays Closed and the pending code says why.
    void open(Access access = Access::ReadWrite);

    // The file's current length in bytes, asked of the system afresh; -1 with a pending code
    // when the file is not open (103) or the query fails.
    [[nodiscard]] std::int64_t size();

    // Positions at byte `record`; offsets past the end are accepted, those past the largest a
    // byte can have (LargestByteOffset) give 131, as a negative distance does on Windows.
    void seek(FileOffset record);

    // Reads the byte at the position into `byte` and advances; 100 at or past the end.
    void readRecord(std::uint8_t &byte);

    // Writes `byte` at the position and advances; past the end the file grows, the gap reading
    // as zeros. 5 when the file is not open for writing; on Linux 2, writing nothing, when the
    // bound name no longer names the open file (another program deleted, renamed or replaced it).
    void writeRecord(std::uint8_t byte);

    // Asks the system to put the bytes written since the last flush on the medium and returns
    // once it says they are there; makes no call when no byte was written since. An object with
    // nothing to flush (a character device, a file system that answers it has none) counts as
    // flushed. 103 when the file is not open; otherwise the system's code, reported once: the
    // next flush asks only about the bytes written after this one.
    void flush();

    // The same operations, each followed at once by the I/O check: a failure throws EInOutError
    // with its message and leaves no code pending.
    void openChecked(Access access = Access::ReadWrite);
    [[nodiscard]] std::int64_t sizeChecked();
    void seekChecked(FileOffset record);
    [[nodiscard]] std::uint8_t readRecordChecked();
    void writeRecordChecked(std::uint8_t byte);
    void flushChecked();

    [[nodiscard]] State state() const noexcept { return m_state; }
    [[nodiscard]] const NativeFileName &name() const noexcept { return m_name; }

    // Replaces the system calls (tests of the file layer only; on Windows the flush alone).
    void setSystemCalls(const SystemCalls &calls) noexcept;

private:
    // Whether open() may go ahead: the state is Closed and the name holds no NUL; otherwise the
    // pending code says why not.
    [[nodiscard]] bool readyToOpen() noexcept;
    // Whether the file is open; otherwise `codeWhenNot` is left pending.
    [[nodiscard]] bool isOpen(std::int32_t codeWhenNot) noexcept;
    // Whether the file is open for writing; otherwise 5 is left pending.
    [[nodiscard]] bool isOpenForWriting() noexcept;
    // Whether seek() may go ahead to `record`: the file is open and the system can position
    // there; otherwise the pending code says why not.
    [[nodiscard]] bool readyToSeek(FileOffset record) noexcept;
    // Settles the pending code after the one-byte write call, and remembers a written byte for
    // the next flush.
    void settleWrite(bool succeeded, std::int64_t count) noexcept;
    // The system's flush of the open file, its failure left as the pending code; each back end
    // defines it.
    void flushToMedium() noexcept;
    void closeHandle() noexcept;

    NativeFileName m_name;
    State m_state = State::Unbound;
    Access m_access = Access::ReadWrite;
    NativeFile m_file;
    // A byte went to the system since the last flush or bind.
    bool m_unflushed = false;
};

} // namespace tesmira
