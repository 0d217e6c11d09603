#include "app/go_to_address.hpp"

#include "page/page_model.hpp"
#include "view/address_text.hpp"
#include "widgets/go_to_address_dialog.hpp"
#include "widgets/grid/string_grid.hpp"

namespace tesmira {

std::optional<FileOffset> askAddress(QWidget *owner, const PageModel &page, const QString &typed)
{
    return GoToAddressDialog::ask(
        owner, [&page](const QString &text) { return addressInFile(text, page.lastOffset()); },
        typed);
}

void showAddress(FileOffset address, PageModel &page, StringGrid &grid)
{
    grid.closeInplaceEditor();
    // Before the page moves: the track bar, were it focused, would speak the new page's address
    // too.
    grid.setFocus(Qt::OtherFocusReason);
    // A step of the user's runs the page display even where the position stays, so that the page
    // shows the file as it is now, as paging does.
    page.range().userMove(static_cast<std::int64_t>(address));
    if (const auto cell = page.byteCellOf(address))
        grid.selectCell(cell->col, cell->row);
}

} // namespace tesmira
