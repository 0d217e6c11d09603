#include "app/program_icon.hpp"

#include <QHash>
#include <QIconEngine>
#include <QPainter>

#include <array>

static void initIconResources()
{
    Q_INIT_RESOURCE(tesmira);
}

namespace tesmira {

namespace {

// The square pictures compiled in (tesmira.qrc), as installed for the desktop, smallest first:
// the order in which the window hands them to the window system. Known here rather than read from
// the files, since reading even a header goes through Qt's image plugins, which the window would
// otherwise not load before it appears.
constexpr std::array pictureSizes {16, 32, 48, 64, 128, 256};

// One picture of the icon, decoded when a size first asks for it.
struct Picture
{
    QString path;
    QSize size;
};

// An icon of several pictures that knows their sizes from the files' headers and decodes a
// picture only when it is drawn: the window shows its icon at 16 × 16 and hands the other sizes
// to the window system only where that wants them (X11), so decoding them all before the window
// first appears would only delay it.
class PictureIconEngine final : public QIconEngine
{
public:
    // `pictures` from the smallest to the largest.
    explicit PictureIconEngine(QList<Picture> pictures)
        : m_pictures(std::move(pictures))
    { }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        QList<QSize> sizes;
        for (const Picture &picture : std::as_const(m_pictures))
            sizes << picture.size;
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const Picture *picture = best(size);
        if (!picture)
            return {};
        return picture->size.width() <= size.width() && picture->size.height() <= size.height()
            ? picture->size
            : picture->size.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const Picture *picture = best(size);
        if (!picture)
            return {};
        QPixmap &decoded = m_decoded[picture->path];
        if (decoded.isNull())
            decoded = QPixmap(picture->path);
        const QSize shown = actualSize(size, mode, state);
        return decoded.size() == shown
            ? decoded
            : decoded.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(rect.size() * scale, mode, state);
        shown.setDevicePixelRatio(scale);
        const QSize logical = shown.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft()
                                      + QPoint((rect.width() - logical.width()) / 2,
                                               (rect.height() - logical.height()) / 2),
                                  logical),
                            shown);
    }

    QIconEngine *clone() const override { return new PictureIconEngine(*this); }

    QString key() const override { return QStringLiteral("tesmira.pictures"); }

private:
    // The smallest picture that covers `size`, else the largest (they are sorted by size).
    [[nodiscard]] const Picture *best(const QSize &size) const
    {
        for (const Picture &picture : m_pictures) {
            if (picture.size.width() >= size.width() && picture.size.height() >= size.height())
                return &picture;
        }
        return m_pictures.isEmpty() ? nullptr : &m_pictures.back();
    }

    QList<Picture> m_pictures;
    QHash<QString, QPixmap> m_decoded;
};

} // namespace

QIcon programIcon()
{
    initIconResources();
    QList<Picture> pictures;
    for (const int size : pictureSizes) {
        pictures.append(
            {QStringLiteral(":/tesmira/icons/tesmira-%1.png").arg(size), QSize(size, size)});
    }
    return QIcon(new PictureIconEngine(std::move(pictures)));
}

} // namespace tesmira
