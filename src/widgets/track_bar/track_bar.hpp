#pragma once

#include "widgets/guarded.hpp"

#include <QBasicTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QStyleOptionSlider;

namespace tesmira {

class TrackBarScale;
class TrackRange;

// A vertical track bar showing a TrackRange (64-bit values): the minimum at the top, tick marks
// on the right, a thumb of fixed length. The user's steps go into the range, which raises its
// OnChange for each of them, also when the step leaves Position as it was: line and page keys,
// Home/End, a click beside the thumb and its repeats, the wheel, every mouse move of a drag; and
// once more when a key press, a drag or a click beside the thumb ends. A failure of OnChange
// raised by the user's input goes to the exception display.
class TrackBar : public QWidget
{
    Q_OBJECT

public:
    // Shows `range`, which outlives the track bar.
    explicit TrackBar(TrackRange &range, QWidget *parent = nullptr);
    ~TrackBar() override;

    // The values shown.
    [[nodiscard]] TrackRange &range() const noexcept { return m_range; }

    [[nodiscard]] std::int64_t LineSize() const noexcept { return m_lineSize; }
    void setLineSize(std::int64_t lineSize) noexcept { m_lineSize = lineSize; }

    [[nodiscard]] std::int64_t PageSize() const noexcept { return m_pageSize; }
    void setPageSize(std::int64_t pageSize) noexcept { m_pageSize = pageSize; }

    // Ends a running drag as if the button had been released, without raising OnChange.
    void cancelDrag();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class MouseAction { None, Drag, Repeat };

    // The style's view of the bar: a range of at most one step per pixel.
    void initStyleOption(QStyleOptionSlider *option) const;
    // The values over the thumb's travel as the style lays out `option`; `travelTop`, when given,
    // receives the pixel row where the travel starts.
    [[nodiscard]] TrackBarScale scale(const QStyleOptionSlider &option,
                                      int *travelTop = nullptr) const;
    [[nodiscard]] QStyle *sliderStyle() const;
    [[nodiscard]] QRect thumbRect() const;
    // The value whose thumb has its top edge at pixel row y.
    [[nodiscard]] std::int64_t valueAtThumbTop(int y) const;
    // A user's step of count × size, clamped; raises OnChange also when Position stays.
    void stepBy(std::int64_t size, int count);
    // Repaints, and tells accessibility of a moved position.
    void rangeShown(bool positionMoved);
    void beginMouseAction(MouseAction action);
    void endMouseAction();
    // One repeat of a press beside the thumb, unless the thumb has reached the pointer.
    void repeatPageStep();
    void rebuildSliderStyle();
    // Repaints after a change of what the bar shows.
    void showChanged();

    TrackRange &m_range;
    std::int64_t m_lineSize = 1;
    std::int64_t m_pageSize = 2;
    MouseAction m_mouseAction = MouseAction::None;
    int m_grabOffset = 0; // pointer's distance from the thumb's top while dragging
    int m_pointerY = 0;
    int m_repeatDirection = 0; // -1 toward Min, +1 toward Max
    int m_wheelAngle = 0; // the part of a wheel notch not yet turned into a step
    QBasicTimer m_repeatTimer;
    std::unique_ptr<QStyle> m_sliderStyle; // the widget's style with the fixed thumb length
    DeferredFailure m_paintFailure; // shows a failed paint once the paint is over
};

} // namespace tesmira
