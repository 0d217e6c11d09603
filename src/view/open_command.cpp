#include "view/open_command.hpp"

#include "datafile/data_file.hpp"
#include "view/native_file_name.hpp"
#include "view/shown_name.hpp"

namespace tesmira {

QString openedFileCaption(const QString &fileName, std::uint64_t fileLength)
{
    // Qt reads "[*]" in a title as the place of a modified mark; doubled, it shows as written.
    QString shownName = shownFileName(fileName);
    shownName.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return QStringLiteral("Открыт файл ") + shownName + QStringLiteral(" размер ")
        + QString::number(fileLength) + QStringLiteral(" байт");
}

void openFile(DataFile &file, const QString &fileName, const OpenSteps &steps)
{
    file.bind(nativeFileName(fileName));
    file.openChecked();
    steps.fileOpened();
    steps.lengthTaken(static_cast<std::uint64_t>(file.sizeChecked()));
    // The track bar's range comes from a second query, so it reflects the file as it is now.
    steps.lastOffsetTaken(file.sizeChecked() - 1);
}

} // namespace tesmira
