// The Open command once a file is chosen, without a window: what it does to the file and which
// of the window's steps it reaches, with what.

#include "datafile/data_file.hpp"
#include "file_bytes.hpp"
#include "native_name.hpp"
#include "view/native_file_name.hpp"
#include "view/open_command.hpp"
#include "view/shown_name.hpp"

#ifndef _WIN32
#include "failing_calls.hpp"
#include "started_in.hpp"
#endif

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using testing::native;

namespace {

// The steps the Open reached, as "opened", "length N", "last N".
QStringList openAndRecord(tesmira::DataFile &file, const QString &path, QString *failure,
                          tesmira::DataFile::Access access = tesmira::DataFile::Access::ReadWrite)
{
    // Filled by the callbacks in the order they are called, and returned even after a failure, so
    // that a test sees how far the Open came.
    QStringList steps;
    // The callbacks hold references to the local list, so the record is good only during this
    // call. The length is unsigned, but the last offset is signed because an empty file gives -1.
    const tesmira::OpenSteps record {
        .fileOpened = [&] { steps << QStringLiteral("opened"); },
        .lengthTaken
        = [&](std::uint64_t length) { steps << QStringLiteral("length %1").arg(length); },
        .lastOffsetTaken
        = [&](std::int64_t lastOffset) { steps << QStringLiteral("last %1").arg(lastOffset); },
    };
    // *failure is written only when the Open throws. A caller that expects success compares its
    // own empty string afterwards, and a message from an earlier call would stay in place.
    try {
        tesmira::openFile(file, tesmira::nativeFileName(path), access, record);
    } catch (const tesmira::EInOutError &error) {
        *failure = QString::fromStdString(error.message());
    }
    return steps;
}

} // namespace

// The tests of opening go through openAndRecord with a real file in a temporary folder and check
// the steps, the failure text and the state the file is left in. The tests of captions and shown
// names open nothing: they hand over a name, and a length where one is needed, and compare the
// text that comes back.
class TestOpenCommand : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("steps");
        // The last offset is one less than the length: 300 bytes end at 299.
        QTest::newRow("300 bytes")
            << QByteArray(300, 'x')
            << QStringList {QStringLiteral("opened"), QStringLiteral("length 300"),
                            QStringLiteral("last 299")};
        // An empty file opens like any other and reaches all three steps; its last offset is 0 -
        // 1.
        QTest::newRow("empty") << QByteArray()
                               << QStringList {QStringLiteral("opened"), QStringLiteral("length 0"),
                                               QStringLiteral("last -1")};
    }

    void steps()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, steps);
        // Declared before the DataFile and so destroyed after it: the folder is removed once the
        // file object is gone.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        testing::writeBytes(path, bytes);
        tesmira::DataFile file;
        QString failure;
        QCOMPARE(openAndRecord(file, path, &failure), steps);
        QCOMPARE(failure, QString());
        // The Open leaves the file open for the reads that follow it.
        QCOMPARE(file.state(), tesmira::DataFile::State::Open);
    }

    // The Open opens for the access it is given: a file opened for reading only shows its bytes
    // and refuses a write with 5, leaving the file as it was; the next Open for writing takes it.
    void access()
    {
        using Access = tesmira::DataFile::Access;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        testing::writeBytes(path, "abc");
        // One object serves both Opens, so the second one starts from a file that is still open
        // for reading only.
        tesmira::DataFile file;
        QString failure;
        // Reading only does not shorten the Open: opened, length and last offset are all reported.
        QCOMPARE(openAndRecord(file, path, &failure, Access::ReadOnly).size(), 3);
        file.seekChecked(1);
        QCOMPARE(file.readRecordChecked(), std::uint8_t {'b'});
        // Aims the write at the byte just read, whatever position the read has left behind.
        file.seekChecked(1);
        try {
            file.writeRecordChecked('X');
            // Reached only if the write did not throw. QFAIL returns from the test, so the rest is
            // not run on a changed file.
            QFAIL("the write went through");
        } catch (const tesmira::EInOutError &error) {
            // The code and its text are checked apart, as the text is what openAndRecord passes on
            // as the failure.
            QCOMPARE(error.ErrorCode, tesmira::IoCode::AccessDenied);
            QCOMPARE(error.message(), std::string("File access denied"));
        }
        // The steps are not looked at again. A failure of either Open would still be noticed,
        // because both write to the same string, which is compared at the end.
        openAndRecord(file, path, &failure, Access::ReadWrite);
        file.seekChecked(1);
        file.writeRecordChecked('Y');
        // The bytes are read back by path and not through the DataFile, so the write has to be out
        // of its hands first.
        file.flushChecked();
        // Only byte 1 of "abc" is replaced; opening for writing has neither emptied nor lengthened
        // the file.
        QCOMPARE(testing::readBytes(path), QByteArray("aYc"));
        QCOMPARE(failure, QString());
    }

    // A file that cannot be opened reaches none of the window's steps; the file layer stays bound
    // to the new name, closed, and the earlier file is closed.
    void missingFile()
    {
        QTemporaryDir folder;
        const QString earlier = folder.filePath(QStringLiteral("earlier.bin"));
        testing::writeBytes(earlier, "abc");
        tesmira::DataFile file;
        QString failure;
        // Gives the next Open an earlier file to close.
        openAndRecord(file, earlier, &failure);
        // The list is empty, without even "opened": the window is told of a new file only after
        // the opening has succeeded.
        QCOMPARE(openAndRecord(file, folder.filePath(QStringLiteral("missing.bin")), &failure),
                 QStringList());
        QCOMPARE(failure, QStringLiteral("File not found"));
        // Were the earlier file still open behind the failed Open, the state would be Open.
        QCOMPARE(file.state(), tesmira::DataFile::State::Closed);
    }

#ifndef _WIN32
    // A failed size query ends the Open after the step before it: the window has been told that
    // a new file is open, and, when the second query fails, its length.
    void sizeQueryFailures_data()
    {
        // Counted from 1. The Open asks for the size twice: first for the length, then for the
        // last offset.
        QTest::addColumn<int>("failingQuery");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("first") << 1 << QStringList {QStringLiteral("opened")};
        // The length came from the first query and was already handed over, so it stays reported;
        // only the last offset is missing.
        QTest::newRow("second") << 2
                                << QStringList {QStringLiteral("opened"),
                                                QStringLiteral("length 3")};
    }

    void sizeQueryFailures()
    {
        QFETCH(int, failingQuery);
        QFETCH(QStringList, steps);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.bin"));
        testing::writeBytes(path, "abc");
        tesmira::DataFile file;
        // Set before the Open, since the queries that are to fail are made inside it.
        testing::failCalls(file, testing::FailingCall::SizeQuery, failingQuery, EIO);
        QString failure;
        QCOMPARE(openAndRecord(file, path, &failure), steps);
        // The system's EIO reaches the user as code 1117, in the general form for a code without
        // words of its own.
        QCOMPARE(failure, QStringLiteral("I/O error 1117"));
        // The file itself was opened before the query failed, and the failure does not close it.
        QCOMPARE(file.state(), tesmira::DataFile::State::Open);
    }
#endif

    void caption_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<quint64>("length");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("readOnly");
#ifdef _WIN32
        QTest::newRow("path") << QByteArray("C:\\data\\a.bin") << quint64 {1024}
                              << QStringLiteral("Открыт файл C:\\data\\a.bin размер 1024 байт")
                              << false;
        QTest::newRow("a name the system takes as it stands")
            << QByteArray("\\\\?\\C:\\data\\dot.bin.") << quint64 {3}
            << QStringLiteral("Открыт файл \\\\?\\C:\\data\\dot.bin. размер 3 байт") << false;
#else
        QTest::newRow("path") << QByteArray("/data/a.bin") << quint64 {1024}
                              << QStringLiteral("Открыт файл /data/a.bin размер 1024 байт")
                              << false;
        // The dot-dot stays because link may be a symbolic link: /data/link/../a.bin need not be
        // the same file as /data/a.bin.
        QTest::newRow("dot-dot as given")
            << QByteArray("/data/link/../a.bin/") << quint64 {1}
            << QStringLiteral("Открыт файл /data/link/../a.bin/ размер 1 байт") << false;
#endif
        // 2^63 - 1, written out in full without grouping or rounding.
        QTest::newRow("largest length")
            << QByteArray("/a") << quint64 {9223372036854775807u}
            << QStringLiteral("Открыт файл /a размер 9223372036854775807 байт") << false;
        // The caption shows the name as shownFileName gives it, with codes for the line feed and
        // the right-to-left override.
        QTest::newRow("the name as it is shown")
            << QByteArray("/a\nb\u202E.bin") << quint64 {2}
            << QStringLiteral("Открыт файл /a<U+000A>b<U+202E>.bin размер 2 байт") << false;
        // In a widget's window title Qt takes [*] as the place of the modified mark. The caption
        // carries it unchanged, neither dropped nor doubled.
        QTest::newRow("Qt's modified mark as written")
            << QByteArray("/x[*].bin") << quint64 {0}
            << QStringLiteral("Открыт файл /x[*].bin размер 0 байт") << false;
        // The note on reading only comes after the size, so the words before it are the same for
        // both kinds of access.
        QTest::newRow("for reading only")
            << QByteArray("/a") << quint64 {1024}
            << QStringLiteral("Открыт файл /a размер 1024 байт (только чтение)") << true;
    }

    void caption()
    {
        QFETCH(QByteArray, name);
        QFETCH(quint64, length);
        QFETCH(QString, caption);
        QFETCH(bool, readOnly);
        // The name is held as bytes in the table, and native() turns it into what the system uses
        // for file names. The flag is mapped to the access here, which keeps the column a plain
        // bool.
        QCOMPARE(tesmira::openedFileCaption(native(name), length,
                                            readOnly ? tesmira::DataFile::Access::ReadOnly
                                                     : tesmira::DataFile::Access::ReadWrite),
                 caption);
    }

#ifndef _WIN32
    // A relative name is shown after the path of the folder the program started in, as it was
    // given; where that folder had no path, as it was given alone.
    void relativeName_data()
    {
        // In the shown text %1 stands for the start folder, whose path is known only when the test
        // runs.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the start folder") << QByteArray("a.bin") << false << "%1/a.bin";
        // The folder, a slash and the name are put together without resolving anything, so
        // "./x/.." and the last slash remain.
        QTest::newRow("dot, dot-dot and a trailing slash, as given")
            << QByteArray("./x/../a.bin/") << false << "%1/./x/../a.bin/";
        QTest::newRow("not UTF-8") << QByteArray("\xFF.bin") << false << "%1/<0xFF>.bin";
        // There is no %1 in this row: the name stands alone, and filling in the folder leaves the
        // text as it is.
        QTest::newRow("a start folder deleted before the start")
            << QByteArray("../a.bin") << true << "../a.bin";
    }

    void relativeName()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, deleted);
        QFETCH(QString, shown);
        QTemporaryDir root;
        // A folder below the temporary one, so that it can be gone, as one row wants, while the
        // temporary folder remains.
        const QString start = root.filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkdir(start));
        const testing::StartedIn startedIn(start, root.path(), deleted);
        // The inner arg() puts the folder into the shown name, the outer one puts that into the
        // caption. No access is passed, and the default adds no note on reading only.
        QCOMPARE(tesmira::openedFileCaption(native(name), 7),
                 QStringLiteral("Открыт файл %1 размер 7 байт").arg(shown.arg(start)));
    }
#endif

    // What every name shows as: its characters, or its codes for what would not read as itself.
    void shownName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("/data/a.bin") << "/data/a.bin";
        QTest::newRow("line feed") << QByteArray("/a\nb.bin") << "/a<U+000A>b.bin";
        QTest::newRow("tab and carriage return") << QByteArray("/a\tb\r") << "/a<U+0009>b<U+000D>";
        // The size 6 is given because the text holds a NUL, at which a plain literal would end.
        // The bytes C2 85 are the UTF-8 form of U+0085.
        QTest::newRow("NUL, DEL, C1 next line")
            << QByteArray("/\0\x7f\xc2\x85x", 6) << "/<U+0000><U+007F><U+0085>x";
        // Drawn as it stands, the override would turn the rest around: "nib.exe" would read
        // "exe.bin", and a program would look like a data file.
        QTest::newRow("right-to-left override")
            << QByteArray("/report\u202Enib.exe") << "/report<U+202E>nib.exe";
        // Left in, the open isolate would go on past the name and could reorder the words of the
        // caption after it.
        QTest::newRow("unclosed isolate") << QByteArray("/x\u2067y") << "/x<U+2067>y";
        QTest::newRow("marks, embeddings, separators")
            << QByteArray("\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2028\u2029\u2066"
                          "\u2068\u2069\u206F")
            << "<U+200E><U+200F><U+061C><U+202A><U+202B><U+202C><U+202D><U+2028><U+2029><U+2066>"
               "<U+2068><U+2069><U+206F>";
        // These take no room on the screen, so two different names could look the same without the
        // codes.
        QTest::newRow("zero-width characters")
            << QByteArray("a\u200B\u2060\uFEFF\u00AD\u200C\u200D.bin")
            << "a<U+200B><U+2060><U+FEFF><U+00AD><U+200C><U+200D>.bin";
        QTest::newRow("format characters drawn as nothing")
            << QByteArray("a\uFFF9b\uFFFBc") << "a<U+FFF9>b<U+FFFB>c";
        // Four digits are the least a code has; a character past U+FFFF takes as many as it needs,
        // as in <U+E0041>.
        QTest::newRow("default-ignorable marks and fillers")
            << QByteArray("a\u034F\uFE0F\u3164\u115F\U000E0041\U000E0100")
            << "a<U+034F><U+FE0F><U+3164><U+115F><U+E0041><U+E0100>";
        // Each of them can be taken for an ordinary space, which is the only one shown as itself.
        QTest::newRow("separators other than the space")
            << QByteArray("a\u00A0b\u2009c\u3000d\u1680e")
            << "a<U+00A0>b<U+2009>c<U+3000>d<U+1680>e";
        // A space at either end would run into the blanks of the caption around the name, so it is
        // made visible there.
        QTest::newRow("spaces inside kept, at either end shown")
            << QByteArray(" a  b ") << "<U+0020>a  b<U+0020>";
        QTest::newRow("private use, unassigned, noncharacter")
            << QByteArray("\uE000\u0378\uFFFF") << "<U+E000><U+0378><U+FFFF>";
        // The caption puts this character where it leaves out a part of the name, so one that
        // belongs to the name is shown as a code.
        QTest::newRow("the mark of a shortened caption") << QByteArray("a\u2026b") << "a<U+2026>b";
        QTest::newRow("a second size in the name, kept: the size is the caption's last number")
            << QByteArray("/x.bin размер 999999 байт") << "/x.bin размер 999999 байт";
        QTest::newRow("Cyrillic, CJK, Hebrew, Arabic, combining marks")
            << QByteArray("/файлы/数据/שלום/ملف/e\u0301.bin") << "/файлы/数据/שלום/ملف/e\u0301.bin";
        // It is a valid character here and not a sign of a decoding error, since bytes that do not
        // decode get codes of their own.
        QTest::newRow("the replacement character itself")
            << QByteArray("\uFFFD.bin") << "\uFFFD.bin";
        // Without this the name would read the same as one that holds a line feed. Coding the "<"
        // is enough to tell them apart; the ">" stays.
        QTest::newRow("a name spelling a code") << QByteArray("a<U+000A>b") << "a<U+003C>U+000A>b";
        QTest::newRow("a name spelling a byte's code")
            << QByteArray("<0xFF>.bin") << "<U+003C>0xFF>.bin";
        QTest::newRow("markup") << QByteArray("<b>x</b>") << "<U+003C>b>x<U+003C>/b>";
        // The name itself has no ">", but the code of the line feed brings one, so the "<" before
        // it has to be coded too.
        QTest::newRow("a \"<\" before a code") << QByteArray("<b \n") << "<U+003C>b <U+000A>";
        // With no ">" after it the "<" cannot be taken for a code or a tag, and the name stays
        // readable.
        QTest::newRow("a \"<\" with nothing closing it") << QByteArray("a<b.bin") << "a<b.bin";
        // Only the "&" of "&lt;" is coded; a lone "&" and "&amp;" stay as they are.
        QTest::newRow("an entity that Qt reads as markup")
            << QByteArray("a&lt;b & c&amp;") << "a<U+0026>lt;b & c&amp;";
#ifndef _WIN32
        QTest::newRow("a byte that is not UTF-8") << QByteArray("\xFF.bin") << "<0xFF>.bin";
        // Bytes that are not UTF-8 are shown by their values, with no guess at another code page.
        QTest::newRow("code page 1251")
            << QByteArray("\xF4\xE0\xE9\xEB.bin") << "<0xF4><0xE0><0xE9><0xEB>.bin";
        // Four malformed sequences parted by "|". Each byte gets its own code, rather than one for
        // the whole sequence, so no byte of the name is lost from view.
        QTest::newRow("overlong, truncated, surrogate, past U+10FFFF")
            << QByteArray("\xC0\xAF|\xE2\x82|\xED\xA0\x80|\xF4\x90\x80\x80")
            << "<0xC0><0xAF>|<0xE2><0x82>|<0xED><0xA0><0x80>|<0xF4><0x90><0x80><0x80>";
        // The bad byte does not take the next ones with it: D0 B0 still decodes to its letter.
        QTest::newRow("a lone continuation byte before a letter")
            << QByteArray("\x80\xD0\xB0") << "<0x80>а";
#endif
    }

    void shownName()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(tesmira::shownFileName(native(name)), shown);
    }

#ifdef _WIN32
    // A surrogate without its partner is no character at all.
    void shownUnpairedSurrogate()
    {
        // The name is built as wide characters directly, because valid UTF-8 cannot carry a lone
        // surrogate.
        QCOMPARE(tesmira::shownFileName(std::wstring {L'a', wchar_t(0xD800), L'b'}),
                 QStringLiteral("a<U+D800>b"));
    }
#endif

    // The pieces a shortened caption keeps or leaves out: a code, or a character with its marks.
    void shownNameParts()
    {
        // The accent joins the letter b in one piece. The second accent follows a code, which it
        // must not join, so it is a piece by itself.
        QCOMPARE(tesmira::shownFileNameParts(native("ab\u0301\n\u0301c")),
                 QStringList({"a", "b\u0301", "<U+000A>", "\u0301", "c"}));
    }

    // A caption too long for its room loses the middle of its name, whole pieces at a time, and
    // never the words or the size.
    void shortenedCaption_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("readOnly");
        // The name has 20 characters and the rest of the caption 26, so the whole takes 46.
        const QByteArray name = "/data/abcdefghij.bin";
        QTest::newRow("fits") << name << 100 << "Открыт файл /data/abcdefghij.bin размер 5 байт"
                              << false;
        // The mark needs a place of its own, so saving one character costs two pieces: 9 + 1 + 9
        // characters of name and 26 of words make 45.
        QTest::newRow("one character too long: two pieces give way to the mark")
            << name << 45 << "Открыт файл /data/abc…fghij.bin размер 5 байт" << false;
        // The room leaves 4 characters for the name: the mark and three pieces. The odd piece goes
        // to the start.
        QTest::newRow("one more piece kept from the start than from the end")
            << name << 30 << "Открыт файл /d…n размер 5 байт" << false;
        // The name may take 12 characters: "/a", the mark, a code of 8 and "c". One more piece
        // would be another whole code, and that does not fit.
        QTest::newRow("codes whole or not at all")
            << QByteArray("/a\nb\nc") << 38 << "Открыт файл /a…<U+000A>c размер 5 байт" << false;
        // The words, the size and the mark already take 27 characters. The caption is returned
        // even though it does not fit, as there is nothing more to leave out.
        QTest::newRow("nothing left of the name")
            << name << 10 << "Открыт файл … размер 5 байт" << false;
        // The note takes 16 characters, so a room of 61 cuts the name just as 45 does without it.
        QTest::newRow("reading only, the name shortened")
            << name << 61 << "Открыт файл /data/abc…fghij.bin размер 5 байт (только чтение)"
            << true;
        QTest::newRow("reading only, nothing left of the name")
            << name << 10 << "Открыт файл … размер 5 байт (только чтение)" << true;
    }

    void shortenedCaption()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, room);
        QFETCH(QString, caption);
        QFETCH(bool, readOnly);
        // Whether a text fits is decided by the caller's function. Here it counts characters,
        // which makes the results independent of fonts.
        QCOMPARE(
            tesmira::shortenedFileCaption(native(name), 5,
                                          readOnly ? tesmira::DataFile::Access::ReadOnly
                                                   : tesmira::DataFile::Access::ReadWrite,
                                          [&](const QString &text) { return text.size() <= room; }),
            caption);
    }
};

QTEST_GUILESS_MAIN(TestOpenCommand)
#include "tst_open_command.moc"
