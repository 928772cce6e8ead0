#include "toolkit/Bindings.h"

namespace kv350::toolkit {

void onUserClick(QAbstractButton* button, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { handler(); });
}

void onStateChange(QCheckBox* box, std::function<void()> handler) {
    QObject::connect(box, &QCheckBox::toggled, box, [handler = std::move(handler)] { handler(); });
}

void onUserPick(QComboBox* combo, std::function<void()> handler) {
    QObject::connect(combo, &QComboBox::activated, combo,
                     [handler = std::move(handler)] { handler(); });
}

void showItem(QComboBox* combo, int index) {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

}  // namespace kv350::toolkit
