#include "widgets/track_bar.hpp"

#include "widgets/guarded.hpp"
#include "widgets/mouse_mode.hpp"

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

// Wide enough for a 64-bit value times a pixel count or a step count without overflow.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideUnsigned;

constexpr int kThumbLength = 20;
// Tick marks closer than this would merge into a stripe that looks like a second groove.
constexpr int kMinTickSpacing = 4;
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;
constexpr int kWheelNotch = 120;

std::int64_t clampToRange(Wide value, std::int64_t min, std::int64_t max) noexcept
{
    if (max < min || value <= min)
        return min;
    if (value >= max)
        return max;
    return static_cast<std::int64_t>(value);
}

// The number of values from min to max, 0 when max is below min.
std::uint64_t rangeOf(std::int64_t min, std::int64_t max) noexcept
{
    return max > min ? static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min) : 0;
}

// a × b / c rounded to the nearest integer; c > 0 and the result fits the caller's type.
WideUnsigned scaled(WideUnsigned a, WideUnsigned b, WideUnsigned c) noexcept
{
    return (a * b + c / 2) / c;
}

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

TrackBar::TrackBar(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    rebuildSliderStyle();
}

TrackBar::~TrackBar()
{
    MouseMode::end(this);
}

void TrackBar::setMin(std::int64_t min)
{
    m_min = min;
    update();
    setPosition(m_position);
}

void TrackBar::setMax(std::int64_t max)
{
    m_max = max;
    update();
    setPosition(m_position);
}

void TrackBar::setPosition(std::int64_t position)
{
    const std::int64_t value = clampToRange(position, m_min, m_max);
    if (value == m_position)
        return;
    storePosition(value);
    raiseChange();
}

void TrackBar::setFrequency(std::int64_t frequency)
{
    m_frequency = frequency;
    update();
}

void TrackBar::cancelMode()
{
    if (m_mouseAction == MouseAction::None)
        return;
    // No explicit grab is ever taken: the rest of the press still reaches this widget through
    // Qt's implicit grab, and with no action running it is ignored.
    endMouseAction();
}

QSize TrackBar::sizeHint() const
{
    return {45, 548};
}

void TrackBar::paintEvent(QPaintEvent *)
{
    guarded([&] {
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
            userMove(m_min);
            break;
        case Qt::Key_End:
            userMove(clampToRange(m_max, m_min, m_max));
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
                raiseChange();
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
            userMove(valueAtThumbTop(m_pointerY - m_grabOffset));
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
        raiseChange();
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
        const int notches = m_wheelAngle / kWheelNotch;
        m_wheelAngle -= notches * kWheelNotch;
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
            cancelMode();
        else if (event->type() == QEvent::StyleChange)
            rebuildSliderStyle();
        QWidget::changeEvent(event);
    });
}

void TrackBar::focusOutEvent(QFocusEvent *event)
{
    guarded([&] {
        cancelMode();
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
    // at least kMinTickSpacing pixels apart, so that they stay apart and their number is bounded
    // by the bar's height however large the 64-bit range is.
    QStyle *style = sliderStyle();
    const QRect groove
        = style->subControlRect(QStyle::CC_Slider, option, QStyle::SC_SliderGroove, this);
    const QRect thumb
        = style->subControlRect(QStyle::CC_Slider, option, QStyle::SC_SliderHandle, this);
    const int travel = std::max(1, groove.height() - thumb.height());
    const std::uint64_t range = rangeOf(m_min, m_max);
    if (range == 0)
        return;
    const std::uint64_t steps = std::min<std::uint64_t>(range, static_cast<std::uint64_t>(travel));
    option->maximum = static_cast<int>(steps);
    option->sliderPosition = static_cast<int>(scaled(
        static_cast<std::uint64_t>(m_position) - static_cast<std::uint64_t>(m_min), steps, range));
    option->sliderValue = option->sliderPosition;
    if (m_frequency > 0) {
        const WideUnsigned interval = scaled(static_cast<std::uint64_t>(m_frequency), steps, range);
        const auto pixels = static_cast<std::uint64_t>(travel);
        const WideUnsigned closest = (WideUnsigned(kMinTickSpacing) * steps + pixels - 1) / pixels;
        option->tickInterval
            = static_cast<int>(std::clamp<WideUnsigned>(std::max(interval, closest), 1, steps));
        option->tickPosition = QSlider::TicksRight;
        option->subControls |= QStyle::SC_SliderTickmarks;
    }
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
    QStyle *style = sliderStyle();
    const QRect groove
        = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect thumb
        = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int travel = groove.height() - thumb.height();
    const std::uint64_t range = rangeOf(m_min, m_max);
    if (travel <= 0 || range == 0)
        return m_min;
    const int pixel = std::clamp(y - groove.top(), 0, travel);
    // Exact integer arithmetic: the last pixel gives Max itself, the first Min.
    const WideUnsigned offset
        = scaled(static_cast<std::uint64_t>(pixel), range, static_cast<std::uint64_t>(travel));
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_min)
                                     + static_cast<std::uint64_t>(offset));
}

void TrackBar::stepBy(std::int64_t size, int count)
{
    userMove(clampToRange(Wide(m_position) + Wide(size) * count, m_min, m_max));
}

void TrackBar::userMove(std::int64_t value)
{
    storePosition(value);
    raiseChange();
}

void TrackBar::storePosition(std::int64_t position)
{
    if (position == m_position)
        return;
    m_position = position;
    update();
    QAccessibleValueChangeEvent event(this, QVariant(qlonglong(m_position)));
    QAccessible::updateAccessibility(&event);
}

void TrackBar::raiseChange()
{
    // A copy, so that a handler may replace OnChange while it runs.
    if (const auto handler = OnChange)
        handler();
}

void TrackBar::beginMouseAction(MouseAction action)
{
    MouseMode::begin(this, [this] { cancelMode(); });
    m_mouseAction = action;
    update();
}

void TrackBar::endMouseAction()
{
    m_mouseAction = MouseAction::None;
    m_repeatTimer.stop();
    MouseMode::end(this);
    update();
}

void TrackBar::repeatPageStep()
{
    const QRect thumb = thumbRect();
    const bool reached = m_repeatDirection < 0
        ? m_pointerY >= thumb.top() || m_position <= m_min
        : m_pointerY <= thumb.bottom() || m_position >= m_max;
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
    update();
}

} // namespace tesmira

// Compiled here, the meta-object code links with this file alone, apart from the other widgets'.
#include "moc_track_bar.cpp"
