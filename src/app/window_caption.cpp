#include "app/window_caption.hpp"

#include "app/title_bar.hpp"
#include "view/open_command.hpp"

#include <QEvent>
#include <QWidget>

namespace tesmira {

namespace {

// Keeps the title of the window it watches fitted to the window's width.
class FittedCaption : public QObject
{
public:
    explicit FittedCaption(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        window.installEventFilter(this);
    }

    void show(const NativeFileName &fileName, std::uint64_t fileLength, DataFile::Access access)
    {
        m_fileName = fileName;
        m_fileLength = fileLength;
        m_access = access;
        m_window.setAccessibleName(openedFileCaption(fileName, fileLength, access));
        fit();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QString title
            = shortenedFileCaption(m_fileName, m_fileLength, m_access, [this](const QString &text) {
                  return titleFits(m_window, text);
              });
        // Qt reads "[*]" in a title as the place of a modified mark; doubled, it shows as written.
        title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
        m_window.setWindowTitle(title);
    }

    QWidget &m_window;
    NativeFileName m_fileName;
    std::uint64_t m_fileLength = 0;
    DataFile::Access m_access = DataFile::Access::ReadWrite;
};

} // namespace

void showFileCaption(QWidget &window, const NativeFileName &fileName, std::uint64_t fileLength,
                     DataFile::Access access)
{
    FittedCaption *caption = nullptr;
    for (QObject *child : window.children()) {
        if (auto *fitted = dynamic_cast<FittedCaption *>(child))
            caption = fitted;
    }
    if (caption == nullptr)
        caption = new FittedCaption(window);
    caption->show(fileName, fileLength, access);
}

} // namespace tesmira
