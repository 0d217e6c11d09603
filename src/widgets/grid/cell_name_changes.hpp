#pragma once

class QAbstractItemView;

namespace tesmira {

// Tells a screen reader, cell by cell, that a table's cells have new texts. Qt 6.8's table
// accessibility says nothing when its model's data change, and Orca 48 keeps the names of the
// cells it has read: moving to another row after paging read that row's texts from the page
// before. With Qt 6.4 it does nothing (Orca 43 asks for the texts afresh).
void reportCellNameChanges(QAbstractItemView &view);

} // namespace tesmira
