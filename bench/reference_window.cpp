// The references for start-up, each reporting when its window is shown: an empty Qt Widgets
// window (no argument), a window with one line of text ("label"), and the widgets of Тесмира's
// window built from plain Qt widgets without any of Тесмира's code ("widgets").

#include "startup_probe.hpp"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <cstring>

namespace {

// Тесмира's controls, at their places: the menu, a 17 × 18 table with its header row, a
// vertical slider with ticks, two labels and two buttons.
void addTesmiraWidgets(QMainWindow &window)
{
    window.setFont(QFont(QStringLiteral("Sans Serif"), 8));
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("Файл"));
    for (const char *item : {"Открыть", "Записать как...", "", "Выход"})
        *item ? menu->addAction(QString::fromUtf8(item)) : menu->addSeparator();
    auto *client = new QWidget(&window);
    window.setCentralWidget(client);
    auto *table = new QTableWidget(17, 18, client);
    table->setGeometry(80, 8, 767, 441);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(17);
    for (int col = 1; col <= 16; ++col) {
        table->setItem(0, col, new QTableWidgetItem(QString::number(col - 1, 16).toUpper()));
        table->setColumnWidth(col, 31);
    }
    auto *slider = new QSlider(Qt::Vertical, client);
    slider->setGeometry(16, 8, 45, 548);
    slider->setTickPosition(QSlider::TicksRight);
    slider->setEnabled(false);
    for (const auto &[text, top] : {std::pair {"SelectLabel", 464}, {"EditByteLabel", 488}}) {
        auto *label = new QLabel(QString::fromLatin1(text), client);
        label->move(80, top);
        label->adjustSize();
    }
    (new QPushButton(QStringLiteral("Записать байт в файл"), client))
        ->setGeometry(80, 520, 161, 25);
    (new QPushButton(QStringLiteral("Записать страницу в файл"), client))
        ->setGeometry(272, 520, 209, 25);
    window.resize(869, 600);
}

} // namespace

int main(int argc, char *argv[])
{
    tesmira::bench::quitWhenFirstWindowShown();
    QApplication application(argc, argv);
    QMainWindow window;
    if (argc > 1 && std::strcmp(argv[1], "label") == 0)
        window.setCentralWidget(new QLabel(QStringLiteral("SelectLabel")));
    else if (argc > 1 && std::strcmp(argv[1], "widgets") == 0)
        addTesmiraWidgets(window);
    window.show();
    return QApplication::exec();
}
