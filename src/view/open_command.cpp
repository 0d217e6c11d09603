#include "view/open_command.hpp"

#include "datafile/data_file.hpp"
#include "view/native_file_name.hpp"
#include "view/page_geometry.hpp"
#include "widgets/file_dialog.hpp"
#include "widgets/track_bar/track_bar.hpp"

#include <QWidget>

namespace tesmira {

QString openedFileCaption(const QString &fileName, std::uint64_t fileLength)
{
    // Qt reads "[*]" in a title as the place of a modified mark; doubled, it shows as written.
    QString shownName = fileName;
    shownName.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return QStringLiteral("Открыт файл ") + shownName + QStringLiteral(" размер ")
        + QString::number(fileLength) + QStringLiteral(" байт");
}

void openFile(FileDialog &dialog, DataFile &file, std::uint64_t &fileLength, QWidget &window,
              TrackBar &trackBar, const std::function<void()> &showPage)
{
    if (!dialog.Execute())
        return;
    file.bind(nativeFileName(dialog.FileName));
    file.open();
    ioCheck();
    const std::int64_t length = file.size();
    ioCheck();
    fileLength = static_cast<std::uint64_t>(length);
    window.setWindowTitle(openedFileCaption(dialog.FileName, fileLength));
    // The track bar's range comes from a second query, so it reflects the file as it is now.
    const std::int64_t size = file.size();
    ioCheck();
    trackBar.setMax(size - 1);
    trackBar.setPosition(0);
    trackBar.setPageSize(PageGeometry::PageStep);
    trackBar.setEnabled(true);
    showPage();
}

} // namespace tesmira
