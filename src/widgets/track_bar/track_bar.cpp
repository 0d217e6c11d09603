#include "widgets/track_bar/track_bar.hpp"

#include "page/track_range.hpp"
#include "widgets/guarded.hpp"
#include "widgets/running_drag.hpp"
#include "widgets/track_bar/track_bar_scale.hpp"
#include "widgets/wheel_notch.hpp"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace tesmira {

namespace {

constexpr int kThumbLength = 20;
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;
// A tick mark for every value, thinned out where marks would come closer than a few pixels.
constexpr std::int64_t kTickFrequency = 1;

// The current style with the thumb length of the track bar.
class ThumbLengthStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override
    {
        if (metric == PM_SliderLength)
            return kThumbLength;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TrackBar::TrackBar(TrackRange &range, QWidget *parent)
    : QWidget(parent)
    , m_range(range)
{
    setFocusPolicy(Qt::StrongFocus);
    rebuildSliderStyle();
    m_range.OnShownChange = [this](bool positionMoved) { rangeShown(positionMoved); };
}

TrackBar::~TrackBar()
{
    m_range.OnShownChange = nullptr;
    RunningDrag::end(this);
}

void TrackBar::cancelDrag()
{
    if (m_mouseAction == MouseAction::None)
        return;
    // No explicit grab is ever taken: the rest of the press still reaches this widget through
    // Qt's implicit grab, and with no action running it is ignored.
    endMouseAction();
}

void TrackBar::showChanged()
{
    // What a failed paint drew from has changed, so a paint that fails again is worth a box.
    m_paintFailure.rearm();
    update();
}

QSize TrackBar::sizeHint() const
{
    return {45, 548};
}

void TrackBar::paintEvent(QPaintEvent * /*event*/)
{
    // A box opened inside a paint would run its event loop there, and repaint the bar under it.
    m_paintFailure.run([&] {
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        sliderStyle()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    });
}

void TrackBar::keyPressEvent(QKeyEvent *event)
{
    guarded([&] {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            stepBy(m_lineSize, -1);
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            stepBy(m_lineSize, 1);
            break;
        case Qt::Key_PageUp:
            stepBy(m_pageSize, -1);
            break;
        case Qt::Key_PageDown:
            stepBy(m_pageSize, 1);
            break;
        case Qt::Key_Home:
            m_range.userMove(m_range.Min());
            break;
        case Qt::Key_End:
            m_range.userMove(m_range.Max());
            break;
        default:
            event->ignore();
            return;
        }
        event->accept();
    });
}

void TrackBar::keyReleaseEvent(QKeyEvent *event)
{
    guarded([&] {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
        case Qt::Key_Down:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            event->accept();
            // An auto-repeat release is followed by the next press: the key is still held.
            if (!event->isAutoRepeat())
                m_range.userEnded();
            break;
        default:
            event->ignore();
        }
    });
}

void TrackBar::mousePressEvent(QMouseEvent *event)
{
    guarded([&] {
        if (event->button() != Qt::LeftButton || m_mouseAction != MouseAction::None) {
            event->ignore();
            return;
        }
        event->accept();
        const QRect thumb = thumbRect();
        m_pointerY = event->position().toPoint().y();
        if (m_pointerY >= thumb.top() && m_pointerY <= thumb.bottom()) {
            m_grabOffset = m_pointerY - thumb.top();
            beginMouseAction(MouseAction::Drag);
            return;
        }
        m_repeatDirection = m_pointerY < thumb.top() ? -1 : 1;
        beginMouseAction(MouseAction::Repeat);
        m_repeatTimer.start(kFirstRepeatMs, this);
        stepBy(m_pageSize, m_repeatDirection);
    });
}

void TrackBar::mouseMoveEvent(QMouseEvent *event)
{
    guarded([&] {
        if (m_mouseAction == MouseAction::None) {
            event->ignore();
            return;
        }
        event->accept();
        m_pointerY = event->position().toPoint().y();
        if (m_mouseAction == MouseAction::Drag)
            m_range.userMove(valueAtThumbTop(m_pointerY - m_grabOffset));
    });
}

void TrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    guarded([&] {
        if (event->button() != Qt::LeftButton || m_mouseAction == MouseAction::None) {
            event->ignore();
            return;
        }
        event->accept();
        endMouseAction();
        m_range.userEnded();
    });
}

void TrackBar::wheelEvent(QWheelEvent *event)
{
    guarded([&] {
        event->accept();
        const QPoint angle = event->angleDelta();
        const int delta = std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
        if ((delta < 0 && m_wheelAngle > 0) || (delta > 0 && m_wheelAngle < 0))
            m_wheelAngle = 0;
        m_wheelAngle += delta;
        const int notches = m_wheelAngle / WheelNotch;
        m_wheelAngle -= notches * WheelNotch;
        // Turning the wheel down (a negative angle) moves toward Max, as scrolling down does.
        const int lines
            = notches < 0 ? QApplication::wheelScrollLines() : -QApplication::wheelScrollLines();
        for (int notch = 0; notch < std::abs(notches); ++notch)
            stepBy(m_lineSize, lines);
    });
}

void TrackBar::timerEvent(QTimerEvent *event)
{
    guarded([&] {
        if (event->timerId() != m_repeatTimer.timerId()) {
            QWidget::timerEvent(event);
            return;
        }
        m_repeatTimer.start(kRepeatMs, this);
        repeatPageStep();
    });
}

void TrackBar::changeEvent(QEvent *event)
{
    guarded([&] {
        if (event->type() == QEvent::EnabledChange && !isEnabled())
            cancelDrag();
        else if (event->type() == QEvent::StyleChange)
            rebuildSliderStyle();
        QWidget::changeEvent(event);
    });
}

void TrackBar::focusOutEvent(QFocusEvent *event)
{
    guarded([&] {
        cancelDrag();
        QWidget::focusOutEvent(event);
    });
}

void TrackBar::initStyleOption(QStyleOptionSlider *option) const
{
    option->initFrom(this);
    option->orientation = Qt::Vertical;
    option->upsideDown = false;
    option->subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option->tickPosition = QSlider::NoTicks;
    option->minimum = 0;
    option->maximum = 0;
    option->sliderPosition = 0;
    option->sliderValue = 0;
    option->singleStep = 1;
    option->pageStep = 1;
    if (m_mouseAction == MouseAction::Drag) {
        option->activeSubControls = QStyle::SC_SliderHandle;
        option->state |= QStyle::State_Sunken;
    }

    // The style gets a range of at most one step per pixel of the thumb's travel, and tick marks
    // far enough apart that they stay apart and their number is bounded by the bar's height
    // however large the 64-bit range is.
    const TrackBarScale scale = this->scale(*option);
    option->maximum = scale.steps();
    option->sliderPosition = scale.stepOf(m_range.Position());
    option->sliderValue = option->sliderPosition;
    if (const int interval = scale.tickInterval(kTickFrequency); interval > 0) {
        option->tickInterval = interval;
        option->tickPosition = QSlider::TicksRight;
        option->subControls |= QStyle::SC_SliderTickmarks;
    }
}

TrackBarScale TrackBar::scale(const QStyleOptionSlider &option, int *travelTop) const
{
    QStyle *style = sliderStyle();
    const QRect groove
        = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect thumb
        = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (travelTop)
        *travelTop = groove.top();
    return {m_range.Min(), m_range.Max(), groove.height() - thumb.height()};
}

QStyle *TrackBar::sliderStyle() const
{
    return m_sliderStyle ? m_sliderStyle.get() : style();
}

QRect TrackBar::thumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return sliderStyle()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

std::int64_t TrackBar::valueAtThumbTop(int y) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    int top = 0;
    const TrackBarScale scale = this->scale(option, &top);
    return scale.valueAtPixel(y - top);
}

void TrackBar::stepBy(std::int64_t size, int count)
{
    m_range.userMove(
        TrackBarScale(m_range.Min(), m_range.Max(), 0).stepped(m_range.Position(), size, count));
}

void TrackBar::rangeShown(bool positionMoved)
{
    showChanged();
    if (!positionMoved)
        return;
    QAccessibleValueChangeEvent event(this, QVariant(qlonglong(m_range.Position())));
    QAccessible::updateAccessibility(&event);
}

void TrackBar::beginMouseAction(MouseAction action)
{
    RunningDrag::begin(this, [this] { cancelDrag(); });
    m_mouseAction = action;
    update();
}

void TrackBar::endMouseAction()
{
    m_mouseAction = MouseAction::None;
    m_repeatTimer.stop();
    RunningDrag::end(this);
    update();
}

void TrackBar::repeatPageStep()
{
    const QRect thumb = thumbRect();
    const bool reached = m_repeatDirection < 0
        ? m_pointerY >= thumb.top() || m_range.Position() <= m_range.Min()
        : m_pointerY <= thumb.bottom() || m_range.Position() >= m_range.Max();
    if (reached) {
        m_repeatTimer.stop();
        return;
    }
    stepBy(m_pageSize, m_repeatDirection);
}

void TrackBar::rebuildSliderStyle()
{
    // A proxy must own its base style, so it gets an instance of its own of the current style.
    m_sliderStyle.reset();
    if (QStyle *base = QStyleFactory::create(style()->name()))
        m_sliderStyle = std::make_unique<ThumbLengthStyle>(base);
    showChanged();
}

} // namespace tesmira

// Compiled here, the meta-object code links with this file alone, apart from the other widgets'.
#include "moc_track_bar.cpp" // NOLINT(bugprone-suspicious-include): moc's output, as Qt has it
