/*
 * Turns a model's dataChanged signal into accessibility events, one for each cell of the changed
 * rectangle that has an interface. The connection filters by role first, then sendNameChanges()
 * looks up the view's table interface and walks the cells. The view must already have its model,
 * since the connection is made to the one set at the time of the call.
 */
#include "widgets/grid/cell_name_changes.hpp"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QObject>

namespace tesmira {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
namespace {

bool namesChanged(const QList<int> &roles)
{
    // By Qt's convention an empty list means that all roles may have changed.
    return roles.isEmpty() || roles.contains(Qt::DisplayRole)
        || roles.contains(Qt::AccessibleTextRole);
}

void sendNameChanges(QAbstractItemView &view, const QModelIndex &topLeft,
                     const QModelIndex &bottomRight)
{
    // Spares the walk over the cells when no assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    if (!cells)
        return;
    // Both corners are inclusive: rows 1 to 2 and columns 0 to 2 give six events.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        for (int col = topLeft.column(); col <= bottomRight.column(); ++col) {
            if (QAccessibleInterface *cell = cells->cellAt(row, col)) {
                QAccessibleEvent event(cell, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
}

} // namespace
#endif

void reportCellNameChanges(QAbstractItemView &view)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The view is also the context object, so the connection ends with it and the captured
    // reference is not used afterwards.
    QObject::connect(view.model(), &QAbstractItemModel::dataChanged, &view,
                     [&view](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                             const QList<int> &roles) {
                         if (namesChanged(roles))
                             sendNameChanges(view, topLeft, bottomRight);
                     });
#else
    (void)view;
#endif
}

} // namespace tesmira
