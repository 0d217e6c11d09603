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

// A vertical track bar with 64-bit values: the minimum at the top, tick marks on the right, a
// thumb of fixed length. OnChange is raised
// - inside setPosition() and setMax() when they change Position (never for an unchanged value);
// - for every step the user makes (line and page keys, Home/End, a click beside the thumb and its
//   repeats, the wheel, every mouse move of a drag), also when the step leaves Position as it was;
// - once more when a key press, a drag or a click beside the thumb ends.
// Handlers run synchronously; a failure in one raised by the program's own setter call travels
// back to that caller, one raised by the user's input goes to the exception display.
class TrackBar : public QWidget
{
    Q_OBJECT

public:
    explicit TrackBar(QWidget *parent = nullptr);
    ~TrackBar() override;

    [[nodiscard]] std::int64_t Min() const noexcept { return m_min; }
    // Sets the minimum; Position is then kept within Min .. Max.
    void setMin(std::int64_t min);

    [[nodiscard]] std::int64_t Max() const noexcept { return m_max; }
    // Takes any value, below Min included (Position then stays at Min); lowering it below
    // Position moves Position there and raises OnChange.
    void setMax(std::int64_t max);

    [[nodiscard]] std::int64_t Position() const noexcept { return m_position; }
    // Clamps to Min .. Max; a changed value moves the thumb and raises OnChange once.
    void setPosition(std::int64_t position);

    [[nodiscard]] std::int64_t LineSize() const noexcept { return m_lineSize; }
    void setLineSize(std::int64_t lineSize) noexcept { m_lineSize = lineSize; }

    [[nodiscard]] std::int64_t PageSize() const noexcept { return m_pageSize; }
    void setPageSize(std::int64_t pageSize) noexcept { m_pageSize = pageSize; }

    // Ends a running drag as if the button had been released, without raising OnChange.
    void cancelDrag();

    std::function<void()> OnChange;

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
    // A user's move to value (already within Min .. Max); raises OnChange also when it stays.
    void userMove(std::int64_t value);
    // Stores a changed position, repaints and tells accessibility; raises nothing.
    void storePosition(std::int64_t position);
    void raiseChange();
    void beginMouseAction(MouseAction action);
    void endMouseAction();
    // One repeat of a press beside the thumb, unless the thumb has reached the pointer.
    void repeatPageStep();
    void rebuildSliderStyle();
    // Keeps Position within the new Min .. Max, raising OnChange when it moves, and repaints.
    void rangeChanged();
    // Repaints after a change of what the bar shows.
    void showChanged();

    std::int64_t m_min = 0;
    std::int64_t m_max = 10;
    std::int64_t m_position = 0;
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
