// Edit events with the semantics the editors rely on:
// - enter runs when the focus moves into the edit from another control;
// - exit runs when the focus moves from the edit to another control of the
//   window. A message box taking the activation is neither, and focus moves made
//   while an exit handler runs (a refusal that puts the focus back) run no
//   handler, so a refused entry never loops or clears the edit;
// - key press sees each typed character (Enter is '\r', Backspace '\b') and may
//   swallow it; key down sees each key, including Enter, before the edit does.
#pragma once

#include <QChar>
#include <QWidget>
#include <functional>

namespace kv350::toolkit {

using EditHandler = std::function<void()>;
// Returns true to swallow the character.
using KeyPressHandler = std::function<bool(QChar character)>;
// Returns true to swallow the key (a Qt::Key value).
using KeyDownHandler = std::function<bool(int key)>;

void onEnter(QWidget* edit, EditHandler handler);
void onExit(QWidget* edit, EditHandler handler);
void onKeyPress(QWidget* edit, KeyPressHandler handler);
void onKeyDown(QWidget* edit, KeyDownHandler handler);

// True while an enter or exit handler runs anywhere in the program.
bool editHandlerRunning();

}  // namespace kv350::toolkit
