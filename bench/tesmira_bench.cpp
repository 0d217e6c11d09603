// Benchmarks of Тесмира's own code paths, driven through the main window as a user drives them,
// on files of 1 KiB to 64 GiB. Prints the medians as tables, each size compared with the 1 KiB
// file, and start-up compared with an empty Qt window. Run by hand; nothing here is a test.

#include "figures.hpp"
#include "test_support.hpp"

#include "app/application.hpp"
#include "app/main_form.hpp"
#include "app/window_system.hpp"
#include "datafile/system_calls.hpp"
#include "view/byte_text.hpp"
#include "widgets/file_dialog.hpp"
#include "widgets/grid/string_grid.hpp"
#include "widgets/guarded.hpp"
#include "widgets/track_bar/track_bar.hpp"

#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

using tesmira::bench::Row;
using tesmira::bench::Stopwatch;
using tesmira::bench::Table;
using tesmira::bench::Target;
using testing::FormFixture;

namespace {

struct FileSize
{
    const char *name;
    qint64 bytes;
};

// The reference comes first: every other size is compared with it.
constexpr std::array<FileSize, 4> fileSizes {{
    {"1 KiB", qint64 {1} << 10},
    {"1 GiB", qint64 {1} << 30},
    {"16 GiB", qint64 {16} << 30},
    {"64 GiB", qint64 {64} << 30},
}};
constexpr int largestSize = int(fileSizes.size()) - 1;

// Where the writes and their flush are timed: the 1 KiB file on the build's disk, and the same
// file on tmpfs, where a flush has nothing to wait for.
constexpr std::array<const char *, 2> media {"build's disk", "tmpfs"};
constexpr const char *memoryFolder = "/dev/shm";
constexpr int typedRow = 16;

// The rows of a write command and its flush: the command as the user runs it, the same with the
// flush switched off, and the first against the second plus the flush alone.
struct WriteRows
{
    QString command;
    QString flushOff;
    QString floor;
};

const WriteRows byteRows {QStringLiteral("Write byte + page display"),
                          QStringLiteral("Write byte, flush off"),
                          QStringLiteral("Write byte / (flush off + flush)")};
const WriteRows pageRows {QStringLiteral("Write page, %1 cells typed").arg(typedRow),
                          QStringLiteral("Write page, %1 typed, flush off").arg(typedRow),
                          QStringLiteral("Write page / (flush off + flush)")};
const QString flushAloneRow = QStringLiteral("Flush alone, after a byte's write");

// Real bytes at each end of a file; the rest of a larger file is a hole.
constexpr qint64 realBytes = 4096;
// More than this on disk means the file system filled the hole.
constexpr qint64 mostAllocated = qint64 {1} << 20;

constexpr int startupRuns = 75;
constexpr int memoryRuns = 3;
constexpr int dragRounds = 3;
// Each size's turns in one iteration of a benchmark loop.
constexpr int roundsPerIteration = 15;
constexpr int childTimeoutMs = 120'000;

const QString peakMemoryOption = QStringLiteral("--peak-memory");

enum class Place { Start, Middle, End };

// The page start of a place in a file: 0, the middle rounded down to a row, the last row.
qint64 pageAt(Place place, qint64 bytes)
{
    switch (place) {
    case Place::Middle:
        return bytes / 2 / 16 * 16;
    case Place::End:
        return (bytes - 1) / 16 * 16;
    case Place::Start:
        break;
    }
    return 0;
}

// Makes a file of `bytes` bytes with ftruncate: counting bytes (each offset's low byte) in its
// first and last 4 KiB, a hole between. False when it cannot be made or is not sparse.
bool makeSparseFile(const QString &path, qint64 bytes)
{
    const int handle
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (handle == -1)
        return false;
    const QByteArray real = testing::countingBytes(std::min(bytes, realBytes));
    struct stat status = {};
    // cppcheck-suppress unreadVariable ; read in the return below (cppcheck 2.10 misses that)
    const bool made = ::ftruncate(handle, bytes) == 0
        && ::pwrite(handle, real.constData(), std::size_t(real.size()), 0) == real.size()
        && ::pwrite(handle, real.constData(), std::size_t(real.size()), bytes - real.size())
            == real.size()
        && ::fstat(handle, &status) == 0;
    ::close(handle);
    return made && status.st_size == bytes && qint64 {status.st_blocks} * 512 < mostAllocated;
}

// The peak resident memory of this process (since the last resetPeakResident()), in MiB.
double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray peakLine("VmHWM:");
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(peakLine))
            return line.mid(peakLine.size()).simplified().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// Lowers the peak resident memory to what is resident now (Linux 4.0 and later); false when the
// system refuses.
bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// Runs one measured step, keeping its time in column `column` of `row`; then lets the windows
// repaint, untimed, as they would before the user's next step.
template<typename Step>
void measure(Row &row, int column, Step &&step)
{
    const Stopwatch watch;
    std::forward<Step>(step)();
    row.add(column, watch.milliseconds());
    // Cells marked for repainting pile up while no paint runs, and each mark costs more the
    // more are pending.
    QCoreApplication::processEvents();
}

// Drags the thumb from the top of the track bar (Position 0) to the bottom, one pixel per mouse
// move, letting the window repaint after each move as a user's screen would. Returns the number
// of moves.
int dragThumbAcross(tesmira::TrackBar &bar)
{
    // The thumb is 20 pixels long; it is held in its middle.
    const int x = bar.width() / 2;
    const int grab = 10;
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(x, grab));
    int moves = 0;
    for (int y = grab + 1; y <= bar.height() - grab; ++y, ++moves) {
        QTest::mouseMove(&bar, QPoint(x, y));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(x, bar.height() - grab));
    QCoreApplication::processEvents();
    return moves;
}

// Moves the track bar as the program does, which runs the page display there.
void showPageAt(FormFixture &f, qint64 pageStart)
{
    tesmira::guarded([&] { f.moveTrackBarTo(pageStart); });
}

// Selects offset 1 on the page at 0 and opens its cell's editor, so that the single write puts
// back the byte that is there.
void prepareWrites(FormFixture &f)
{
    showPageAt(f, 0);
    f.clickCell(2, 1);
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_Return);
}

// Types the texts that the first `count` byte cells of the page's first row show into them
// again, as a user does, so that the page write writes those bytes back as they are; then lets
// the window repaint, as it would before the user's click.
void typeFirstCells(FormFixture &f, int count)
{
    for (int col = 1; col <= count; ++col)
        f.typeInto(col, 1, f.cell(col, 1));
    QCoreApplication::processEvents();
}

// The file layer's calls with the flush switched off, to time a write command without it.
tesmira::SystemCalls callsWithoutFlush()
{
    tesmira::SystemCalls calls = tesmira::SystemCalls::posix();
    calls.fdatasync = [](int) { return 0; };
    return calls;
}

// The child process for one file: opens it, pages it (End, Home, a drag of the thumb across the
// whole file), runs both write commands, and prints three peaks of resident memory in MiB: the
// process's own, the one while opening and paging, and the one during the writes.
int runPeakMemoryCase(int argc, char **argv, const QString &path)
{
    int qtArgc = std::min(argc, 1);
    QApplication application(qtArgc, argv);
    tesmira::initApplication();
    FormFixture f;
    const double shown = peakResidentMiB();
    const bool reset = resetPeakResident();
    f.open(path);
    f.trackBarKey(Qt::Key_End);
    f.trackBarKey(Qt::Key_Home);
    dragThumbAcross(*f.trackBar());
    const double paging = peakResidentMiB();
    prepareWrites(f);
    const bool resetAgain = resetPeakResident();
    QTest::mouseClick(f.writeByteButton(), Qt::LeftButton);
    QTest::mouseClick(f.writePageButton(), Qt::LeftButton);
    const double writing = peakResidentMiB();
    if (!reset || !resetAgain || !f.answerer.boxes.isEmpty()) {
        std::fprintf(stderr, "%s\n",
                     reset && resetAgain ? qPrintable(f.answerer.texts().join(u'\n'))
                                         : "/proc/self/clear_refs cannot be written");
        return 1;
    }
    std::printf("%f %f %f\n", std::max({shown, paging, writing}), paging, writing);
    return 0;
}

// Milliseconds from starting a program (its path and arguments) until it reports its window
// shown; -1 when it does not.
double timeUntilShown(const QStringList &command)
{
    QProcess process;
    const Stopwatch watch;
    process.start(command.first(), command.mid(1));
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(childTimeoutMs))
            return -1;
    }
    const double elapsed = watch.milliseconds();
    const bool shown = process.readLine() == "shown\n";
    process.waitForFinished(childTimeoutMs);
    return shown ? elapsed : -1;
}

QtMessageHandler g_testLog = nullptr;

// Qt's offscreen platform warns at every window it shows that it cannot pass on size hints; the
// warning says nothing about the figures and would bury them.
void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
        g_testLog(type, context, message);
}

} // namespace

class BenchTesmira : public QObject
{
    Q_OBJECT

public:
    BenchTesmira()
        : m_files(QStringLiteral("Files (each size against 1 KiB)"),
                  [] {
                      QStringList names;
                      for (const FileSize &size : fileSizes)
                          names << QString::fromLatin1(size.name);
                      return names;
                  }())
        , m_startup(QStringLiteral("Start-up (each against an empty Qt Widgets window)"),
                    {QStringLiteral("empty window"), QStringLiteral("one label"),
                     QStringLiteral("Qt widgets"), QStringLiteral("Тесмира")})
        , m_media(QStringLiteral("Writes and their flush, 1 KiB (tmpfs against the build's disk)"),
                  {QString::fromLatin1(media[0]), QString::fromLatin1(media[1])})
    { }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startup();
    void openCommand();
    void pageDisplay_data();
    void pageDisplay();
    void pageSystemCalls();
    void repaint_data();
    void repaint();
    void writeCommands_data();
    void writeCommands();
    void flushedWrites_data();
    void flushedWrites();
    void thumbDrag();
    void peakMemory();

    // Ends the slots, so that Qt Test runs no function below as a benchmark.
private: // NOLINT(readability-redundant-access-specifiers): `private slots:` above reads as one
    [[nodiscard]] QString path(int size) const
    {
        return m_folder->filePath(
            QString::fromLatin1(fileSizes[std::size_t(size)].name).remove(QLatin1Char(' '))
            + QStringLiteral(".bin"));
    }

    // Runs `step` on the window of every file size in turn, the 1 KiB file first, `rounds`
    // times, so that the machine's changing load falls alike on every size. Each window is
    // made the active one first, as the window a user works in is.
    template<typename Step>
    void forEachSize(Step &&step, int rounds = 1)
    {
        for (int round = 0; round < rounds; ++round) {
            for (int size = 0; size < int(fileSizes.size()); ++size) {
                FormFixture &f = *m_forms[std::size_t(size)];
                f.activate();
                // The window repaints itself on activation; that paint is not the step's.
                QCoreApplication::processEvents();
                step(size, f);
            }
        }
    }

    // Runs `step` on the window of each medium in turn, the build's disk first, `rounds` times,
    // each window made the active one first.
    template<typename Step>
    void forEachMedium(Step &&step, int rounds = 1)
    {
        const std::array<FormFixture *, media.size()> forms {m_forms[0].get(), m_memoryForm.get()};
        for (int round = 0; round < rounds; ++round) {
            for (int medium = 0; medium < int(media.size()); ++medium) {
                FormFixture &f = *forms[std::size_t(medium)];
                f.activate();
                QCoreApplication::processEvents();
                step(medium, f);
            }
        }
    }

    // Every window, the one on tmpfs last.
    [[nodiscard]] std::vector<FormFixture *> allForms() const
    {
        std::vector<FormFixture *> forms;
        forms.reserve(m_forms.size() + 1);
        for (const auto &f : m_forms)
            forms.push_back(f.get());
        forms.push_back(m_memoryForm.get());
        return forms;
    }

    // The Open command of the window `opening`, its dialog answered with `file`. Every window's
    // answerer answers whichever modal window is shown, so all are given the answer.
    void openIn(const FormFixture &opening, const QString &file) const
    {
        for (FormFixture *f : allForms())
            f->answerer.fileAnswers = QStringList {file};
        opening.openItem()->trigger();
        for (FormFixture *f : allForms())
            f->answerer.fileAnswers.clear();
    }

    // The Open command of the window of `size`, its dialog answered with that size's file.
    void openFile(int size) const { openIn(*m_forms[std::size_t(size)], path(size)); }

    // Fails when any window showed an error box: the figures would then be a failure's.
    void verifyNoErrorBox() const
    {
        for (const FormFixture *f : allForms())
            QVERIFY2(f->answerer.boxes.isEmpty(), qPrintable(f->answerer.texts().join(u'\n')));
    }

    // The rows that hold each write command against its writes without the flush plus the flush
    // alone, from the medians of the rows measured.
    void addFlushFloors();

    std::unique_ptr<QTemporaryDir> m_folder;
    // One main window a file size, each with its file open.
    std::array<std::unique_ptr<FormFixture>, fileSizes.size()> m_forms;
    // The 1 KiB file on tmpfs, and its window.
    std::unique_ptr<QTemporaryDir> m_memory;
    std::unique_ptr<FormFixture> m_memoryForm;
    Table m_files;
    Table m_startup;
    Table m_media;
};

void BenchTesmira::initTestCase()
{
    g_testLog = qInstallMessageHandler(dropSizeHintWarnings);
    tesmira::initApplication();
    // Beside the program, so on the disk the build lives on rather than in a memory file system.
    m_folder = std::make_unique<QTemporaryDir>(QCoreApplication::applicationDirPath()
                                               + QStringLiteral("/files-XXXXXX"));
    QVERIFY(m_folder->isValid());
    for (int size = 0; size < int(fileSizes.size()); ++size) {
        QVERIFY2(makeSparseFile(path(size), fileSizes[std::size_t(size)].bytes),
                 qPrintable(path(size) + QStringLiteral(": cannot be made as a sparse file")));
        m_forms[std::size_t(size)] = std::make_unique<FormFixture>();
    }
    m_memory = std::make_unique<QTemporaryDir>(QString::fromLatin1(memoryFolder)
                                               + QStringLiteral("/tesmira-bench-XXXXXX"));
    QVERIFY2(m_memory->isValid(), "no tmpfs folder at /dev/shm");
    const QString memoryFile = m_memory->filePath(QStringLiteral("1KiB.bin"));
    QVERIFY(makeSparseFile(memoryFile, fileSizes[0].bytes));
    m_memoryForm = std::make_unique<FormFixture>();
    forEachSize([this](int size, const FormFixture &f) {
        openFile(size);
        QCOMPARE(f.trackBarMax(), fileSizes[std::size_t(size)].bytes - 1);
    });
    m_memoryForm->activate();
    openIn(*m_memoryForm, memoryFile);
    QCOMPARE(m_memoryForm->trackBarMax(), fileSizes[0].bytes - 1);
    verifyNoErrorBox();
}

void BenchTesmira::cleanupTestCase()
{
    addFlushFloors();
    m_startup.print(stdout);
    m_files.print(stdout);
    m_media.print(stdout);
    for (auto &form : m_forms)
        form.reset();
    m_memoryForm.reset();
    m_folder.reset();
    m_memory.reset();
    qInstallMessageHandler(g_testLog);
}

void BenchTesmira::startup()
{
    const QString folder = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString reference = folder + QStringLiteral("reference_window");
    const QList<QStringList> programs {{reference},
                                       {reference, QStringLiteral("label")},
                                       {reference, QStringLiteral("widgets")},
                                       {folder + QStringLiteral("tesmira_startup")}};
    // Тесмира against the same controls in plain Qt: what its own code adds to Qt's start.
    const int tesmira = int(programs.size()) - 1;
    Row &row = m_startup.row(QStringLiteral("Process start to window shown"), QStringLiteral("ms"),
                             {Target::Kind::MaxRatio, 1.05, tesmira, tesmira - 1});
    // The first run of each only fills the system's caches.
    for (int run = -1; run < startupRuns; ++run) {
        for (int program = 0; program < programs.size(); ++program) {
            const double elapsed = timeUntilShown(programs[program]);
            QVERIFY2(elapsed >= 0, qPrintable(programs[program].join(u' ')));
            if (run >= 0)
                row.add(program, elapsed);
        }
    }
}

void BenchTesmira::openCommand()
{
    Row &command
        = m_files.row(QStringLiteral("Open command with its dialog"), QStringLiteral("ms"));
    Row &opened = m_files.row(QStringLiteral("Open + first page, after the dialog"),
                              QStringLiteral("ms"), {Target::Kind::MaxRatio, 1.2});
    // Each window made its dialog when its file was opened; the connections end with `scope`.
    QObject scope;
    Stopwatch sinceAccepted;
    forEachSize([&](int, const FormFixture &f) {
        connect(f.openDialog()->dialog(), &QDialog::accepted, &scope,
                [&] { sinceAccepted = Stopwatch(); });
    });
    QBENCHMARK
    {
        forEachSize(
            [&](int size, FormFixture &) {
                double afterDialog = 0;
                measure(command, size, [&] {
                    openFile(size);
                    afterDialog = sinceAccepted.milliseconds();
                });
                opened.add(size, afterDialog);
            },
            roundsPerIteration);
    }
    verifyNoErrorBox();
}

void BenchTesmira::pageDisplay_data()
{
    QTest::addColumn<Place>("place");
    QTest::newRow("start") << Place::Start;
    QTest::newRow("middle") << Place::Middle;
    QTest::newRow("end") << Place::End;
}

void BenchTesmira::pageDisplay()
{
    QFETCH(Place, place);
    Row &row = m_files.row(QStringLiteral("Page display at the ")
                               + QString::fromLatin1(QTest::currentDataTag()),
                           QStringLiteral("ms"), {Target::Kind::MaxRatio, 1.2});
    forEachSize([place](int size, FormFixture &f) {
        showPageAt(f, pageAt(place, fileSizes[std::size_t(size)].bytes));
    });
    // What every step of the user on the track bar runs.
    QBENCHMARK
    {
        forEachSize(
            [&row](int size, const FormFixture &f) {
                tesmira::TrackRange &range = f.trackBar()->range();
                measure(row, size, [&range] { tesmira::guarded([&range] { range.OnChange(); }); });
            },
            roundsPerIteration);
    }
    verifyNoErrorBox();
    forEachSize([place](int size, const FormFixture &f) {
        const qint64 pageStart = pageAt(place, fileSizes[std::size_t(size)].bytes);
        QCOMPARE(f.cell(0, 1), tesmira::offsetText(std::uint64_t(pageStart)));
    });
}

// The floor under a page display: the system calls that it makes for a full page, a seek to the
// page start and a seek and a one-byte read for each of its 256 bytes, made directly on a handle
// of the same file, with nothing else of the program around them.
void BenchTesmira::pageSystemCalls()
{
    Row &row = m_files.row(QStringLiteral("Its 513 system calls alone, middle"),
                           QStringLiteral("ms"), {Target::Kind::MaxRatio, 1.2});
    std::array<int, fileSizes.size()> handles {};
    for (int size = 0; size < int(fileSizes.size()); ++size) {
        handles[std::size_t(size)]
            = ::open(QFile::encodeName(path(size)).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(handles[std::size_t(size)] >= 0);
    }
    QBENCHMARK
    {
        forEachSize(
            [&row, &handles](int size, FormFixture &) {
                const int handle = handles[std::size_t(size)];
                const auto pageStart
                    = static_cast<off_t>(pageAt(Place::Middle, fileSizes[std::size_t(size)].bytes));
                measure(row, size, [handle, pageStart] {
                    char byte = 0;
                    bool done = ::lseek(handle, pageStart, SEEK_SET) == pageStart;
                    for (off_t offset = pageStart; offset < pageStart + 256; ++offset) {
                        done = done && ::lseek(handle, offset, SEEK_SET) == offset
                            && ::read(handle, &byte, 1) == 1;
                    }
                    if (!done)
                        qFatal("a page's system calls failed");
                });
            },
            roundsPerIteration);
    }
    for (const int handle : handles)
        ::close(handle);
}

void BenchTesmira::repaint_data()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("track bar") << false;
    QTest::newRow("grid") << true;
}

void BenchTesmira::repaint()
{
    QFETCH(bool, grid);
    Row &row
        = m_files.row(grid ? QStringLiteral("Grid repaint") : QStringLiteral("Track bar repaint"),
                      QStringLiteral("ms"), {Target::Kind::MaxRatio, 1.2});
    // The last page has the widest offsets and the thumb at the bottom.
    forEachSize([](int size, FormFixture &f) {
        showPageAt(f, pageAt(Place::End, fileSizes[std::size_t(size)].bytes));
    });
    QBENCHMARK
    {
        forEachSize(
            [&row, grid](int size, FormFixture &f) {
                QWidget *widget
                    = grid ? f.grid()->viewport() : static_cast<QWidget *>(f.trackBar());
                measure(row, size, [widget] { widget->repaint(); });
            },
            roundsPerIteration);
    }
}

void BenchTesmira::writeCommands_data()
{
    QTest::addColumn<bool>("wholePage");
    QTest::newRow("byte") << false;
    QTest::newRow("page") << true;
}

void BenchTesmira::writeCommands()
{
    QFETCH(bool, wholePage);
    Row &row = m_files.row(wholePage ? QStringLiteral("Write page + page display")
                                     : QStringLiteral("Write byte + page display"),
                           QStringLiteral("ms"), {Target::Kind::MaxRatio, 1.2});
    forEachSize([](int, FormFixture &f) {
        prepareWrites(f);
        QCOMPARE(int {f.form->NewByteValue}, 1);
    });
    QBENCHMARK
    {
        forEachSize(
            [&row, wholePage](int size, FormFixture &f) {
                // Each page write writes its one typed cell, as the single write writes its byte.
                if (wholePage)
                    typeFirstCells(f, 2);
                QPushButton *button = wholePage ? f.writePageButton() : f.writeByteButton();
                measure(row, size, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            },
            roundsPerIteration);
    }
    verifyNoErrorBox();
    forEachSize([](int, const FormFixture &f) { QCOMPARE(f.cell(2, 1), QStringLiteral("01")); });
}

void BenchTesmira::flushedWrites_data()
{
    writeCommands_data();
}

// Each write command on the build's disk and on tmpfs, as the user runs it and again with the
// flush switched off: the single write of one byte, the page write of a row of 16 typed cells.
// Beside them in the same rounds, the floor under a write that is on the medium when it ends:
// the flush alone of a byte written just before (untimed, with a system call on a handle of the
// same file), with nothing of the program around it.
void BenchTesmira::flushedWrites()
{
    QFETCH(bool, wholePage);
    const WriteRows &rows = wholePage ? pageRows : byteRows;
    Row &flushed = m_media.row(rows.command, QStringLiteral("ms"));
    Row &unflushed = m_media.row(rows.flushOff, QStringLiteral("ms"));
    Row &flushAlone = m_media.row(flushAloneRow, QStringLiteral("ms"));
    const tesmira::SystemCalls noFlush = callsWithoutFlush();
    std::array<int, media.size()> handles {};
    forEachMedium([&handles](int medium, FormFixture &f) {
        prepareWrites(f);
        handles[std::size_t(medium)] = ::open(
            QFile::encodeName(f.form->DataFile.name().c_str()).constData(), O_RDWR | O_CLOEXEC);
    });
    for (const int handle : handles)
        QVERIFY(handle >= 0);
    // Each click follows another window's, as a user's comes after other work: two clicks in a
    // row on one button would be taken for a double click.
    QBENCHMARK
    {
        for (int round = 0; round < roundsPerIteration; ++round) {
            for (Row *row : {&flushed, &unflushed, &flushAlone}) {
                forEachMedium([&](int medium, FormFixture &f) {
                    if (row == &flushAlone) {
                        const int handle = handles[std::size_t(medium)];
                        const char byte = 1;
                        if (::pwrite(handle, &byte, 1, 1) != 1)
                            qFatal("the byte before the flush cannot be written");
                        measure(*row, medium, [handle] {
                            if (::fdatasync(handle) != 0)
                                qFatal("the flush failed");
                        });
                        return;
                    }
                    if (wholePage)
                        typeFirstCells(f, typedRow);
                    if (row == &unflushed)
                        f.form->DataFile.setSystemCalls(noFlush);
                    QPushButton *button = wholePage ? f.writePageButton() : f.writeByteButton();
                    measure(*row, medium, [button] { QTest::mouseClick(button, Qt::LeftButton); });
                    f.form->DataFile.setSystemCalls(tesmira::SystemCalls::posix());
                });
            }
        }
    }
    for (const int handle : handles)
        ::close(handle);
    verifyNoErrorBox();
    forEachMedium([](int, const FormFixture &f) {
        QCOMPARE(f.cell(2, 1), QStringLiteral("01"));
        QCOMPARE(f.cell(16, 1), QStringLiteral("0F"));
    });
}

void BenchTesmira::addFlushFloors()
{
    for (const WriteRows *rows : {&byteRows, &pageRows}) {
        Row &ratio
            = m_media.row(rows->floor, QStringLiteral("ratio"), {Target::Kind::MaxValue, 1.2});
        for (int medium = 0; medium < int(media.size()); ++medium) {
            const double command = m_media.medianOf(rows->command, medium);
            const double floor = m_media.medianOf(rows->flushOff, medium)
                + m_media.medianOf(flushAloneRow, medium);
            if (command > 0 && floor > 0)
                ratio.add(medium, command / floor);
        }
    }
}

void BenchTesmira::thumbDrag()
{
    Row &rate = m_files.row(QStringLiteral("Thumb drag, pages shown"), QStringLiteral("per s"),
                            {Target::Kind::MinValue, 60, largestSize});
    Row &runs
        = m_files.row(QStringLiteral("Thumb drag, page displays a move"), QStringLiteral("runs"));
    // Too long a run for an adaptive benchmark loop: a few whole drags, the sizes in turns.
    forEachSize(
        [&](int size, FormFixture &f) {
            tesmira::TrackBar *bar = f.trackBar();
            tesmira::TrackRange &range = bar->range();
            const auto pageDisplay = range.OnChange;
            int pageDisplays = 0;
            range.OnChange = [&] {
                ++pageDisplays;
                pageDisplay();
            };
            showPageAt(f, 0);
            pageDisplays = 0;
            const Stopwatch watch;
            const int moves = dragThumbAcross(*bar);
            rate.add(size, moves * 1000.0 / watch.milliseconds());
            runs.add(size, double(pageDisplays) / moves);
            range.OnChange = pageDisplay;
            QCOMPARE(range.Position(), pageAt(Place::End, fileSizes[std::size_t(size)].bytes));
        },
        dragRounds);
    verifyNoErrorBox();
}

void BenchTesmira::peakMemory()
{
    const QString unit = QStringLiteral("MiB");
    const Target within {Target::Kind::MaxDifference, 2};
    Row &whole = m_files.row(QStringLiteral("Peak memory of the process"), unit, within);
    Row &paging = m_files.row(QStringLiteral("Peak memory, opening and paging"), unit, within);
    Row &writing = m_files.row(QStringLiteral("Peak memory, both writes"), unit, within);
    // A peak only grows within a process: each file gets processes of its own, taken in turns.
    for (int run = 0; run < memoryRuns; ++run) {
        for (int size = 0; size < int(fileSizes.size()); ++size) {
            QProcess child;
            // The open dialog starts in it: the same folder, the same files for every size.
            child.setWorkingDirectory(m_folder->path());
            child.start(QCoreApplication::applicationFilePath(), {peakMemoryOption, path(size)});
            QVERIFY(child.waitForFinished(childTimeoutMs));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     child.readAllStandardError().constData());
            const QList<QByteArray> figures = child.readAllStandardOutput().simplified().split(' ');
            QCOMPARE(figures.size(), 3);
            whole.add(size, figures[0].toDouble());
            paging.add(size, figures[1].toDouble());
            writing.add(size, figures[2].toDouble());
        }
    }
}

int main(int argc, char *argv[])
{
    // Qt's offscreen platform, as the tests use, unless another is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // On an X server the windows draw as the program's do.
    if (!tesmira::prepareWindowSystem())
        return 1;
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == peakMemoryOption)
        return runPeakMemoryCase(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication application(argc, argv);
    BenchTesmira bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "tesmira_bench.moc"
