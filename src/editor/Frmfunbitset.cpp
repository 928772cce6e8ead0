/*
 * Edits the four function bits of one capcode: for each bit, an enable check box and a priority
 * check box, a display combo and a message-type combo, all read from and written straight to the
 * code plug. The capcode comes by reference to the caller's byte. Each showing copies it into
 * capcode_, and every handler writes at that copy's positions. FormCreate builds the tag-indexed
 * control arrays, shades the panel and titles, and wires user-only handlers; showEvent centres the
 * dialog and reloads the controls.
 */
#include "editor/Frmfunbitset.h"

#include "codeplug/FunctionBits.h"
#include "toolkit/Bindings.h"
#include "ui_Frmfunbitset.h"

namespace kv350 {

using toolkit::tagOf;

// FunBitCapcode is held as a reference, so the caller's byte must outlive the dialog.
TfmFunBitSet::TfmFunBitSet(CodePlug& plug, const std::uint8_t& FunBitCapcode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TfmFunBitSet>()),
      plug_(plug),
      FunBitCapcode_(FunBitCapcode) {
    ui_->setupUi(this);
    setFixedSize(size());
    FormCreate();
}

TfmFunBitSet::~TfmFunBitSet() = default;

void TfmFunBitSet::FormCreate() {
    BuildControlArrays();
    // One light grey Window colour serves the panel, the capcode title and every title label.
    const QColor face(245, 245, 245);
    for (QWidget* widget :
         {static_cast<QWidget*>(ui_->Panel1), static_cast<QWidget*>(ui_->lblCapTitle)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, face);
        widget->setPalette(palette);
    }
    for (QLabel* title : lblTitle) {
        QPalette palette = title->palette();
        palette.setColor(QPalette::Window, face);
        title->setPalette(palette);
    }
    for (QCheckBox* box : chkFunEn) toolkit::onUserClick(box, [this, box] { chkFunEn0Click(box); });
    for (QCheckBox* box : chkFunPrior)
        toolkit::onUserClick(box, [this, box] { chkFunPrior0Click(box); });
    for (QComboBox* combo : cboFunMsgDisp)
        toolkit::onUserPick(combo, [this, combo] { cboFunMsgDisp0Click(combo); });
    for (QComboBox* combo : cboFunMsgType)
        toolkit::onUserPick(combo, [this, combo] { cboFunMsgType0Click(combo); });
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfmFunBitSet::BuildControlArrays() {
    toolkit::buildControlArrays(
        this, {&chkFunEn, &chkFunPrior, &cboFunMsgDisp, &cboFunMsgType, &lblTitle});
}

void TfmFunBitSet::showEvent(QShowEvent* event) {
    centreOverOwner();
    // The controls are loaded before the base show, so the dialog appears already holding the
    // current capcode's values.
    FormShow();
    QDialog::showEvent(event);
}

void TfmFunBitSet::centreOverOwner() {
    if (const QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        // Puts the dialog's centre on the centre of the owner window's frame; with no parent the
        // dialog is left where it is.
        move(frame.center() - rect().center());
    }
}

// Loading the controls runs none of their handlers: opening the dialog never
// changes the image.
void TfmFunBitSet::FormShow() {
    // The copy keeps the handlers writing to the capcode that was loaded, even if the caller's
    // byte changes while the dialog is open.
    capcode_ = FunBitCapcode_;
    // Shown one-based, so capcode 0 reads "#01".
    ui_->lblCapNum->setText(QString::asprintf("#%02d", capcode_ + 1));
    for (int i = 0; i < kFunctionBitCount; ++i) {
        chkFunEn[i]->setChecked(plug_.get(field::funEnableBit(capcode_, i)) != 0);
        chkFunPrior[i]->setChecked(plug_.get(field::funPriorityBit(capcode_, i)) != 0);
        // The display combo's item index is the stored nibble itself, which is also how the
        // handler writes it back.
        toolkit::showItem(cboFunMsgDisp[i], plug_.get(field::funDispNibble(capcode_, i)));
        toolkit::showItem(
            cboFunMsgType[i],
            messageTypeItem(plug_.get(field::funMsgTypeByte(capcode_, i))).value_or(-1));
    }
}

void TfmFunBitSet::chkFunEn0Click(QCheckBox* sender) {
    // The sender's Tag picks which of the four bits to set; a checked box stores 1 and an
    // unchecked one stores 0.
    plug_.set(field::funEnableBit(capcode_, tagOf(sender)), sender->isChecked() ? 1 : 0);
}

void TfmFunBitSet::chkFunPrior0Click(QCheckBox* sender) {
    plug_.set(field::funPriorityBit(capcode_, tagOf(sender)), sender->isChecked() ? 1 : 0);
}

void TfmFunBitSet::cboFunMsgDisp0Click(QComboBox* sender) {
    plug_.set(field::funDispNibble(capcode_, tagOf(sender)), std::uint8_t(sender->currentIndex()));
}

void TfmFunBitSet::cboFunMsgType0Click(QComboBox* sender) {
    // messageTypeCode maps the item index to the byte to store, the reverse direction of the
    // lookup FormShow does with messageTypeItem.
    plug_.set(field::funMsgTypeByte(capcode_, tagOf(sender)),
              messageTypeCode(sender->currentIndex()));
}

void TfmFunBitSet::btnOKClick() {
    accept();
}

}  // namespace kv350
