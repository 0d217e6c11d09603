// What the program tells Qt about the window system and how it adapts to it: the platform asked
// for in a Wayland session without Qt's Wayland plugin, the descriptors held in reserve for the
// error box (freed while it shows, taken again after it), and the message box made wide enough
// for its caption in the title bar that Qt draws on Wayland.

#include "app/caption_width.hpp"
#include "app/descriptor_reserve.hpp"
#include "app/window_system.hpp"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>

#include <set>

#ifndef _WIN32
#include <cstdlib>

#include <dirent.h>
#include <sys/resource.h>
#endif

using tesmira::PlatformChoice;

Q_DECLARE_METATYPE(PlatformChoice)

namespace {

#ifndef _WIN32
// The descriptors this process holds, whatever they refer to (directories included), without the
// one the listing itself uses.
std::set<int> openDescriptors()
{
    std::set<int> open;
    DIR *listing = ::opendir("/proc/self/fd");
    if (listing == nullptr)
        return open;
    while (const dirent *entry = ::readdir(listing)) {
        if (entry->d_name[0] != '.')
            open.insert(std::atoi(entry->d_name));
    }
    open.erase(::dirfd(listing));
    ::closedir(listing);
    return open;
}

// The descriptor limit under which exactly `free` numbers are unused: descriptors inherited from
// whatever started the tests may leave gaps anywhere.
rlim_t limitLeaving(int free)
{
    const std::set<int> open = openDescriptors();
    int number = 0;
    for (int left = free; left > 0; ++number) {
        if (!open.contains(number))
            --left;
    }
    return static_cast<rlim_t>(number);
}
#endif

// The room that Qt's Wayland title bar needs for `caption`: the text at 14 pixels, and the icon
// and three buttons beside it, less the 3-pixel borders outside the window's own width.
int titleBarNeeds(const QWidget &box, const QString &caption)
{
    QFont font = box.font();
    font.setPixelSize(14);
    return QFontMetrics(font).horizontalAdvance(caption) + 2 * 77 - 2 * 3;
}

} // namespace

class TestWindowSystem : public QObject
{
    Q_OBJECT

private slots:
    void platformChoice_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("x11Display");
        QTest::addColumn<bool>("waylandPlugin");
        QTest::addColumn<PlatformChoice>("expected");

        const auto qtDecides = PlatformChoice::AsQtDecides;
        QTest::newRow("X11 session") << ""
                                     << ""
                                     << ":0" << false << qtDecides;
        QTest::newRow("Wayland with the plugin") << ""
                                                 << "wayland-0"
                                                 << "" << true << qtDecides;
        QTest::newRow("Wayland and XWayland with the plugin") << ""
                                                              << "wayland-0"
                                                              << ":0" << true << qtDecides;
        QTest::newRow("Wayland and XWayland without the plugin")
            << ""
            << "wayland-0"
            << ":0" << false << PlatformChoice::X11;
        QTest::newRow("Wayland alone without the plugin") << ""
                                                          << "wayland-0"
                                                          << "" << false << PlatformChoice::None;
        QTest::newRow("the user's own platform") << "wayland"
                                                 << "wayland-0"
                                                 << "" << false << qtDecides;
        QTest::newRow("no window system at all") << ""
                                                 << ""
                                                 << "" << false << qtDecides;
    }

    void platformChoice()
    {
        QFETCH(QString, platform);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, x11Display);
        QFETCH(bool, waylandPlugin);
        QFETCH(PlatformChoice, expected);
        QCOMPARE(tesmira::choosePlatform(platform, waylandDisplay, x11Display, waylandPlugin),
                 expected);
    }

    // The reserve is taken, freed while a SpareDescriptors lives, and taken again after it;
    // where too few descriptors are free it takes what there is and the rest later.
    void descriptorReserve()
    {
#ifdef _WIN32
        QSKIP("Windows hands no descriptors to its window system");
#else
        rlimit saved {};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
        const qsizetype before = qsizetype(openDescriptors().size());
        // Room for 5 of the 16.
        rlimit tight = saved;
        tight.rlim_cur = limitLeaving(5);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &tight) == 0);
        tesmira::keepDescriptorReserve();
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
        // Listing the descriptors takes one of its own, so the count waits for the old limit.
        QCOMPARE(qsizetype(openDescriptors().size()), before + 5);

        {
            const tesmira::SpareDescriptors spare;
            QCOMPARE(qsizetype(openDescriptors().size()), before);
        }
        QCOMPARE(qsizetype(openDescriptors().size()), before + 16);
        {
            const tesmira::SpareDescriptors spare;
            QCOMPARE(qsizetype(openDescriptors().size()), before);
        }
        QCOMPARE(qsizetype(openDescriptors().size()), before + 16);
#endif
    }

    void captionFits_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("the program's title over a short message") << "tesmira"
                                                                  << "I/O error 103.";
        QTest::newRow("a long caption") << "tesmira tesmira tesmira"
                                        << "File not found.";
    }

    void captionFits()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        // A box as Qt makes it is too narrow for the title bar that Qt draws on Wayland.
        QMessageBox plain(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QVERIFY(plain.width() < titleBarNeeds(plain, caption));

        QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
        tesmira::widenForCaption(box);
        tesmira::widenForCaption(box); // once is enough: a second call adds nothing
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(box.width() >= titleBarNeeds(box, caption),
                 qPrintable(
                     QStringLiteral("%1 < %2").arg(box.width()).arg(titleBarNeeds(box, caption))));
        QVERIFY(box.width() <= titleBarNeeds(box, caption) + 60);
        QCOMPARE(box.height(), plain.height());
    }
};

QTEST_MAIN(TestWindowSystem)
#include "tst_window_system.moc"
