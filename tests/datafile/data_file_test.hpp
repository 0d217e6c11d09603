#pragma once

// The file layer's test: the cases that each back end passes alike (tst_data_file.cpp), those of
// one system alone (data_file_posix.cpp, data_file_windows.cpp), and the few things the two
// systems' parts do each in their own way, declared here and defined in each part: names, handle
// counts, the objects an Open refuses, the failures put into the system's calls.

#include "datafile/data_file.hpp"
#include "io_outcome.hpp"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace testing {

// A folder of the test's own: files made with given bytes, read back through handles of their
// own, and their names as the system takes them.
class TestFolder
{
public:
    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // The path of `name` in the folder as the system takes it.
    [[nodiscard]] tesmira::NativeFileName name(const QString &name) const;
    // Makes `name` hold `bytes` (stops the test program when it cannot); returns its name.
    tesmira::NativeFileName create(const QString &name, const QByteArray &bytes) const;
    // The bytes on disk; none when they cannot be read.
    [[nodiscard]] QByteArray bytes(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// A path as the system takes it: its bytes in the file system's encoding, or UTF-16 with the
// system's separators.
tesmira::NativeFileName nativeName(const QString &path);

// The handles this process holds, or none where the system does not count them (Wine).
std::optional<std::ptrdiff_t> openHandleCount();

// `more` handles beyond `count`, where counted.
inline std::optional<std::ptrdiff_t> beyond(std::optional<std::ptrdiff_t> count,
                                            std::ptrdiff_t more)
{
    return count ? std::optional(*count + more) : std::nullopt;
}

// The name an Open is to fail on, and what has to live while it is opened (a handle of another
// open of the file, the server end of a pipe).
struct OpenFixture
{
    tesmira::NativeFileName name;
    std::shared_ptr<void> kept;
};

using MakeOpenFixture = OpenFixture (*)(const TestFolder &folder);

// A way an Open fails: how its name is made, the code and message reported, and whether an Open
// for reading only fails the same way.
struct OpenFailure
{
    const char *name;
    MakeOpenFixture make;
    std::int32_t code;
    const char *message;
    bool refusedForReadingOnly = true;
};

// read-only.bin holding "abc": without write bits on Linux, whom the system lets write anyway
// (root); with the read-only attribute on Windows.
OpenFixture readOnlyFile(const TestFolder &folder);

// An object without positions (a FIFO without a writer, a named pipe), which the Open refuses.
OpenFixture objectWithoutPositions(const TestFolder &folder);

// The ways an Open fails that only this system has.
std::vector<OpenFailure> openFailuresOfThisSystem();

// A failure of the system's flush, as its error code, and what the I/O check raises of it.
struct FlushFault
{
    const char *name;
    int error;
    Outcome outcome;
};

// The flush's failures as this system gives them, and the answers that mean nothing to flush.
std::vector<FlushFault> flushFaults();

// Has every flush of `file` answer `error` (the system's own flush when 0) and counts them.
void answerFlushesWith(tesmira::DataFile &file, int error);

// The flushes asked for since answerFlushesWith().
int flushCalls();

// Counts the write calls that `file` makes, where the back end lets a test replace them.
void countWriteCalls(tesmira::DataFile &file);

// The write calls made since countWriteCalls(); none where the back end's writes are not
// replaced (Windows, where the flush alone is).
std::optional<int> writeCalls();

// When this test program was started again for a job of this system's cases, does it and ends
// the process; otherwise returns.
void runDataFileChildJobIfAsked(int argc, char **argv);

} // namespace testing

namespace QTest {
template<>
inline char *toString(const std::optional<std::ptrdiff_t> &count)
{
    return count ? QTest::toString(qint64 {*count}) : qstrdup("not counted");
}
} // namespace QTest

Q_DECLARE_METATYPE(tesmira::DataFile::Access)
Q_DECLARE_METATYPE(testing::MakeOpenFixture)

class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openFailure_data();
    void openFailure();
    void openNeverCreatesOrTruncates();
    void openOnlyDirectlyAfterBind();
    void openForReadingOnly_data();
    void openForReadingOnly();
    void eachOpenTakesItsOwnAccess();
    void unicodeNames();

    void size_data();
    void size();
    void sizeOfSparseFileBeyond2GiB();

    void operationsWithoutOpenFile_data();
    void operationsWithoutOpenFile();

    void recordsAdvanceThePosition();
    void seekToTheLength();
    void writePastTheEnd();
    void offsetsBeyond4GiB();
    void seekPastTheLargestOffset_data();
    void seekPastTheLargestOffset();

    void ioCheckTakesThePendingCode();
    void messageTable_data();
    void messageTable();
    void pendingCodeBelongsToItsThread();

    void flush_data();
    void flush();
    void noFlushWithNothingWritten();

    void twoOpensOfTheSameFile();
    void writesReachTheFileAtOnce();
    void bindClosesTheFormerFile();
    void destructorClosesTheFile();

#ifdef _WIN32
    void openForReadingOnlyWhileHeld();
    void deletedWhileOpenForReadingOnly();
    void anotherHandleBesideTheOpenFile();
    void longNameAsGiven();
#else
    void openRunningExecutable();
    void openWithTooManyFilesOpen();
    void fifoWithAWaitingWriter_data();
    void fifoWithAWaitingWriter();
    void relativeNames_data();
    void relativeNames();
    void nameBytesReachTheSystem();
    void openWithoutProc_data();
    void openWithoutProc();
    void blockDevice_data();
    void blockDevice();
    void readOnlyMount();

    void errnoTranslation_data();
    void errnoTranslation();

    void writeToDeletedFile();
    void writeAfterTheNameChanged_data();
    void writeAfterTheNameChanged();
    void writePastTheFileSizeLimit();
    void writeToFullDevice();
    void failingRead_data();
    void failingRead();
    void failingWrite_data();
    void failingWrite();
    void interruptedCallsAreRetried();
    void noFlushAfterARefusedWrite();
    void flushOfACharacterDevice();
#endif

    // Ends the slots, so that Qt Test runs no function below as a test.
private: // NOLINT(readability-redundant-access-specifiers): `private slots:` above reads as one
    // Opens `name` for reading only and checks it as a viewer uses it: one more handle where
    // counted, its size, its first bytes `head`, and a write refused with 5, before any write call
    // where the back end lets the test count them.
    void checkOpenForReadingOnly(const tesmira::NativeFileName &name, std::int64_t size,
                                 const QByteArray &head) const;

    std::unique_ptr<testing::TestFolder> m_folder;
};
