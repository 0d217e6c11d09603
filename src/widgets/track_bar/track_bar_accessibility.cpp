#include "widgets/track_bar/track_bar_accessibility.hpp"

#include "page/track_range.hpp"
#include "widgets/guarded.hpp"
#include "widgets/speech/announcement.hpp"
#include "widgets/track_bar/track_bar.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QVariant>

namespace tesmira {

namespace {

// Held as a property, not as the widget's accessible description: setting that makes Qt 6.4 send
// a change event without the text, which Orca can only log as an error.
const char *const descriptionProperty = "tesmiraValueDescription";

// What a screen reader sees of a track bar: a slider with a 64-bit value.
class TrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TrackBarAccessible(TrackBar *bar)
        : QAccessibleWidget(bar, QAccessible::Slider)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return QString::number(bar()->range().Position());
        if (type == QAccessible::Description)
            return valueDescription(*bar());
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return {qlonglong(bar()->range().Position())}; }
    QVariant maximumValue() const override { return {qlonglong(bar()->range().Max())}; }
    QVariant minimumValue() const override { return {qlonglong(bar()->range().Min())}; }
    QVariant minimumStepSize() const override { return {qlonglong(bar()->LineSize())}; }

    void setCurrentValue(const QVariant &value) override
    {
        guarded([&] {
            // While a modal window (the open dialog, the error box) is up, the track bar takes no
            // input from the user, and none from a screen reader either: a page display then
            // could open a second error box over the first.
            const QWidget *modal = QApplication::activeModalWidget();
            if (bar()->isEnabled() && (!modal || modal->isAncestorOf(bar())))
                bar()->range().setPosition(value.toLongLong());
        });
    }

private:
    [[nodiscard]] TrackBar *bar() const { return static_cast<TrackBar *>(widget()); }
};

QAccessibleInterface *trackBarAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(TrackBar::staticMetaObject.className()))
        return nullptr;
    if (auto *bar = qobject_cast<TrackBar *>(object))
        return new TrackBarAccessible(bar);
    return nullptr;
}

} // namespace

void installTrackBarAccessibility()
{
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(trackBarAccessible), true);
}

void setValueDescription(TrackBar &trackBar, const QString &description)
{
    if (valueDescription(trackBar) == description)
        return;
    trackBar.setProperty(descriptionProperty, description);
    if (trackBar.hasFocus())
        announce(trackBar, description);
}

QString valueDescription(const TrackBar &trackBar)
{
    return trackBar.property(descriptionProperty).toString();
}

} // namespace tesmira
