#include "editor/SerialNumberField.h"

#include <algorithm>

#include "codeplug/Records.h"
#include "editor/Frmmain.h"
#include "platform/Clock.h"
#include "toolkit/EditEvents.h"
#include "ui_Frmmain.h"

namespace kv350 {
namespace {

std::uint32_t milliseconds() { return std::uint32_t(monotonicMilliseconds()); }

}  // namespace

SerialNumberField::SerialNumberField(TfmMain& window)
    : window_(window), edit_(window.form().edtSerialNo) {
    edit_->setMaxLength(kSerialTextSize);
    // Letters typed or pasted are forced to upper case; a serial number shown
    // from the code plug keeps its own letters (the placeholder "Tarn0000000").
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int cursor = edit_->cursorPosition();
        edit_->setText(upper);
        edit_->setCursorPosition(cursor);
    });
    toolkit::onEnter(edit_, [this] { edtSerialNoEnter(); });
    toolkit::onKeyDown(edit_, [this](int key) { return edtSerialNoKeyDown(key); });
    toolkit::onKeyPress(edit_, [this](QChar c) { return edtSerialNoKeyPress(c); });
}

QString SerialNumberField::trimmedText() const { return edit_->text().trimmed(); }

void SerialNumberField::ShowSerialNumber() {
    const SerialRecordBytes record = readSerialRecord(window_.plug());
    edit_->setText(QString::fromLatin1(serialDisplayText(record)));
}

// Every visit starts a fresh entry.
void SerialNumberField::edtSerialNoEnter() { edit_->clear(); }

bool SerialNumberField::edtSerialNoKeyDown(int key) {
    if (!window_.watch().BoardConnected()) return false;
    const int length = int(trimmedText().size());  // before this key takes effect
    if (length == 1) EntryStartTime = milliseconds();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    if (window_.operations().busy()) {
        // A scan while the pager is being served must change neither the code
        // plug nor the pager; the emptied field shows it was not taken.
        edit_->clear();
        return true;
    }
    if (length < kMinimumLength) {
        edtSerialNoKeyPress(QChar('\r'));
        return true;
    }
    if (milliseconds() - EntryStartTime >= kFastEntryMs) {
        // Typed by hand: nothing is written.
        edit_->setFocus(Qt::OtherFocusReason);
        edtSerialNoKeyPress(QChar('\r'));
        return true;
    }
    const SerialRecordBytes record = buildSerialRecord(trimmedText().toLatin1().toStdString());
    std::copy(record.begin(), record.end(), window_.plug().range(field::SerialRecord).begin());
    // The Enter character is handled before the write goes out: the focus
    // leaves the field, and the write's end gives it back, emptied.
    edtSerialNoKeyPress(QChar('\r'));
    window_.operations().QuickWrite();
    return true;
}

void SerialNumberField::readyForNextScan() {
    edit_->setFocus(Qt::OtherFocusReason);
    // The enter handler empties the field when the focus arrives now; but with
    // a window manager the window is still inactive after the message box, the
    // focus arrives with the re-activation, and that is no entry.
    edit_->clear();
}

bool SerialNumberField::edtSerialNoKeyPress(QChar character) {
    if (character != QChar('\r') || trimmedText().size() < kMinimumLength) return false;
    window_.form().edtNull->setFocus(Qt::OtherFocusReason);
    return true;
}

}  // namespace kv350
