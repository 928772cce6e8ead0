/*
 * Forwards each ProgrammingView call from the programming operations to the main window's widgets
 * and editors. The text and progress setters repaint at once rather than waiting for the event
 * loop, and processEvents lets the caller pump events itself.
 */
#include "editor/OperationsView.h"

#include <QCoreApplication>

#include "codeplug/Records.h"
#include "editor/CapcodeEditor.h"
#include "editor/FrequencyEditor.h"
#include "editor/Frmmain.h"
#include "editor/SerialNumberField.h"
#include "toolkit/MessageBox.h"
#include "ui_Frmmain.h"

namespace kv350 {

void OperationsView::setOperationText(const std::string& text) {
    window_.setOperationText(QString::fromStdString(text));
    window_.form().StatusBar1->repaint();
}

void OperationsView::setProgressMaximum(int maximum) { window_.PB1->setMaximum(maximum); }

void OperationsView::setProgress(int position) { window_.PB1->setValue(position); }

void OperationsView::stepProgress() { window_.PB1->setValue(window_.PB1->value() + 1); }

void OperationsView::showMessage(const std::string& text) {
    toolkit::showWarning(QString::fromStdString(text));
}

void OperationsView::setWindowEnabled(bool enabled) { window_.setEnabled(enabled); }

void OperationsView::processEvents() { QCoreApplication::processEvents(); }

void OperationsView::setFirmwareText(const std::string& text) {
    window_.form().lblFWVer->setText(QString::fromStdString(text));
    window_.form().lblFWVer->repaint();
}

void OperationsView::setSerialNumberText(const std::string& text) {
    // fromLatin1 maps each byte to one character, so the serial text is read as Latin-1, not
    // UTF-8.
    window_.form().edtSerialNo->setText(QString::fromLatin1(text));
    window_.form().edtSerialNo->repaint();
}

void OperationsView::selectRangeFromImage() { window_.frequency().SelectRangeFromImage(); }

void OperationsView::checkScBox(int index) { window_.chkSC[index]->setChecked(true); }

void OperationsView::refreshEditors() { window_.RefreshEditors(); }

void OperationsView::autoIncreaseCapcodes() {
    CapcodeEditor& capcodes = window_.capcodes();
    // Only capcodes 0 and 1 are raised, each only when its AutoIncCap flag is set.
    const bool raise[2] = {capcodes.AutoIncCap1, capcodes.AutoIncCap2};
    for (int k = 0; k < 2; ++k) {
        if (!raise[k]) continue;
        QLineEdit* edit = window_.edtCap[k];
        bool isNumber = false;
        // Text that is not an integer, such as an empty edit, falls back to the capcode stored in
        // the image for that slot; "123" becomes "124".
        qint64 capcode = edit->text().trimmed().toLongLong(&isNumber);
        if (!isNumber) capcode = readCapcode(window_.plug(), k).value;
        edit->setText(QString::number(capcode + 1));
        // The edit's exit handler then takes the new text as if the user had left the edit.
        capcodes.edtCap0Exit(edit);
    }
}

void OperationsView::focusSerialNumberField() {
    window_.serialNumber().readyForNextScan();
}

}  // namespace kv350
