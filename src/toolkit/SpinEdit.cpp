#include "toolkit/SpinEdit.h"

#include <QLineEdit>

namespace kv350::toolkit {

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
    setKeyboardTracking(true);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (!settingFromCode_) emit changed(value);
    });
}

void SpinEdit::setValueFromCode(int value) {
    settingFromCode_ = true;
    setValue(value);
    settingFromCode_ = false;
    emit changed(this->value());
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QSpinBox::focusOutEvent(event);
    // An empty or unfinished text goes back to the value the spin edit holds.
    if (lineEdit()->text() != textFromValue(value())) setValueFromCode(value());
}

}  // namespace kv350::toolkit
