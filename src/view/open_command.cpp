#include "view/open_command.hpp"

#include "datafile/data_file.hpp"
#include "datafile/start_folder.hpp"
#include "view/shown_name.hpp"

namespace tesmira {

namespace {

QString captionNaming(const QString &shownName, std::uint64_t fileLength, DataFile::Access access)
{
    QString caption = QStringLiteral("Открыт файл ") + shownName + QStringLiteral(" размер ")
        + QString::number(fileLength) + QStringLiteral(" байт");
    if (access == DataFile::Access::ReadOnly)
        caption += QStringLiteral(" (только чтение)");
    return caption;
}

// The shown name with only `kept` of its parts, as many from its start as from its end (one
// more from the start for an odd number), "…" where the rest was.
QString shortenedName(const QStringList &parts, qsizetype kept)
{
    const qsizetype head = kept - kept / 2;
    return parts.mid(0, head).join(QString()) + QChar(0x2026)
        + parts.mid(parts.size() - kept / 2).join(QString());
}

} // namespace

QString openedFileCaption(const NativeFileName &fileName, std::uint64_t fileLength,
                          DataFile::Access access)
{
    return captionNaming(shownFileName(wholeName(fileName)), fileLength, access);
}

QString shortenedFileCaption(const NativeFileName &fileName, std::uint64_t fileLength,
                             DataFile::Access access,
                             const std::function<bool(const QString &)> &fits)
{
    const QStringList parts = shownFileNameParts(wholeName(fileName));
    QString whole = captionNaming(parts.join(QString()), fileLength, access);
    if (fits(whole))
        return whole;
    // The most parts that fit, found by halving: a caption grows with every part kept.
    qsizetype fitting = 0;
    qsizetype tooMany = parts.size();
    while (tooMany - fitting > 1) {
        const qsizetype kept = fitting + (tooMany - fitting) / 2;
        if (fits(captionNaming(shortenedName(parts, kept), fileLength, access)))
            fitting = kept;
        else
            tooMany = kept;
    }
    return captionNaming(shortenedName(parts, fitting), fileLength, access);
}

void openFile(DataFile &file, const NativeFileName &fileName, DataFile::Access access,
              const OpenSteps &steps)
{
    file.bind(fileName);
    file.openChecked(access);
    steps.fileOpened();
    steps.lengthTaken(static_cast<std::uint64_t>(file.sizeChecked()));
    // The track bar's range comes from a second query, so it reflects the file as it is now.
    steps.lastOffsetTaken(file.sizeChecked() - 1);
}

} // namespace tesmira
