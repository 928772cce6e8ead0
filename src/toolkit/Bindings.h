// How handlers attach to check boxes and combo boxes:
// - flat check boxes run their handler on user clicks only (a state set from
//   code runs nothing);
// - standard check boxes run it on every change of state, also from code;
// - combo boxes run theirs when the user picks an item, also the same one again.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <functional>

namespace kv350::toolkit {

void onUserClick(QAbstractButton* button, std::function<void()> handler);
void onStateChange(QCheckBox* box, std::function<void()> handler);
void onUserPick(QComboBox* combo, std::function<void()> handler);

// Sets a combo's item from code without running its handler; an index outside
// the items leaves the combo blank.
void showItem(QComboBox* combo, int index);

// Runs `handler` once, when `widget` is first shown (before it is painted).
void onFirstShow(QWidget* widget, std::function<void()> handler);

}  // namespace kv350::toolkit
