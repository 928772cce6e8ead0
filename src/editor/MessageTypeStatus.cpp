/*
 * Fills the read-only message-type grid on the main window from the code plug, and opens the
 * alert-set dialog from the grid's button. The constructor binds the button to
 * btnMsgStatusSetClick. That handler runs the dialog modally and then redraws the grid, so the
 * grid shows whatever the dialog stored.
 */
#include "editor/MessageTypeStatus.h"

#include <QLabel>
#include <QPushButton>

#include "codeplug/MessageTypes.h"
#include "editor/Frmalertset.h"
#include "editor/Frmmain.h"
#include "toolkit/Bindings.h"
#include "ui_Frmmain.h"

namespace kv350 {
namespace {

void showCell(QLabel* cell, const std::string& text) {
    cell->setText(QString::fromStdString(text));
}

// An empty optional leaves the label's current text in place rather than clearing it.
void showCell(QLabel* cell, const std::optional<std::string>& text) {
    if (text) showCell(cell, *text);
}

}  // namespace

MessageTypeStatus::MessageTypeStatus(TfmMain& main) : main_(main) {
    toolkit::onUserClick(main.form().btnMsgStatusSet, [this] { btnMsgStatusSetClick(); });
}

void MessageTypeStatus::btnMsgStatusSetClick() {
    main_.alertSetDialog().exec();
    RefreshMessageTypeStatus();
}

// Column 0 is PG, column k + 1 mail drop k.
void MessageTypeStatus::RefreshMessageTypeStatus() {
    const CodePlug& plug = main_.plug();
    // The PG column gets only its alert-length and memory cells here; its history label is not
    // touched.
    showCell(main_.lblPGMDAlertLen[0], pgAlertCellText(plug.get(field::PgAlertLen)));
    showCell(main_.lblPGMDMemory[0], pgMemoryCellText(plug.get(field::PgMemory)));
    for (int k = 0; k < kMailDropCount; ++k) {
        const auto r = std::size_t(k);
        // The alert-on flag counts as on only for the value 1; the cell text is built from both
        // the flag and the length.
        showCell(main_.lblPGMDAlertLen[k + 1], mdAlertCellText(plug.get(field::MdAlertOn[r]) == 1,
                                                               plug.get(field::MdAlertLen[r])));
        showCell(main_.lblPGMDHistory[k + 1], mdHistoryCellText(plug.get(field::MdHistory[r])));
        showCell(main_.lblPGMDMemory[k + 1], mdMemoryCellText(plug.get(field::MdMemory[r])));
    }
}

}  // namespace kv350
