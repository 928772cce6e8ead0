// A spin edit whose change handler runs on every change of its value, by the
// user or from code, and also when code sets the value it already shows.
// While its text is empty or no number nothing is reported; when it loses the
// focus it shows its value again, within its range.
#pragma once

#include <QSpinBox>

namespace kv350::toolkit {

class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

    // Shows `value` (brought into range) and reports a change even if it is
    // the value already shown.
    void setValueFromCode(int value);

signals:
    void changed(int value);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool settingFromCode_ = false;
};

}  // namespace kv350::toolkit
