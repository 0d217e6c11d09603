// A program that drags a list of addresses, as a file manager drags its files, for the
// end-to-end test of a real drop: its window, titled "drag source", starts a drag on a press of
// the left button there, offering a copy or a link of the list given as its one argument
// ("file:///tmp/%FF.bin"), handed over byte for byte, and prints "dropped" or "refused" when
// the drag ends.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>
#include <utility>

namespace {

// The list as it was given: QMimeData's own setData() would rewrite it.
class AddressList : public QMimeData
{
public:
    explicit AddressList(QByteArray list)
        : m_list(std::move(list))
    { }

    [[nodiscard]] bool hasFormat(const QString &type) const override { return type == listType(); }
    [[nodiscard]] QStringList formats() const override { return {listType()}; }

protected:
    [[nodiscard]] QVariant retrieveData(const QString &type, QMetaType /*wanted*/) const override
    {
        return type == listType() ? QVariant(m_list) : QVariant();
    }

private:
    static QString listType() { return QStringLiteral("text/uri-list"); }

    QByteArray m_list;
};

class DragSource : public QWidget
{
public:
    explicit DragSource(QByteArray list)
        : m_list(std::move(list))
    {
        setWindowTitle(QStringLiteral("drag source"));
        resize(200, 100);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(new AddressList(m_list + "\r\n"));
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::LinkAction);
        std::puts(done == Qt::IgnoreAction ? "refused" : "dropped");
        std::fflush(stdout);
    }

private:
    QByteArray m_list;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    DragSource source(argv[1]);
    source.move(0, 0);
    source.show();
    return QApplication::exec();
}
