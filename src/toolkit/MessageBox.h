// Modal message boxes, the one way the program tells the user something. Tests
// replace the presenter with a recorder that answers.
#pragma once

#include <QString>
#include <functional>

namespace kv350::toolkit {

// Caption of every message box that names no other, and the application title.
inline const QString kApplicationTitle = QStringLiteral("KV350");

enum class MessageIcon { None, Warning, Error, Information };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageResult { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString text;
    QString caption = kApplicationTitle;
    MessageIcon icon = MessageIcon::Warning;
    MessageButtons buttons = MessageButtons::Ok;
};

using MessagePresenter = std::function<MessageResult(const MessageRequest&)>;

// Shows the box modally over the active window and returns the button chosen.
// Ctrl+C in the box copies its caption and text.
MessageResult showMessage(const MessageRequest& request);
// The common case: the text, the application title, an exclamation icon, OK.
inline MessageResult showWarning(const QString& text) { return showMessage({text}); }

// The narrowest a box may be for a window manager to show its whole caption
// beside the frame's icon and buttons: a short text ("Verify Error!") would
// otherwise leave the title bar room for "K...50" only.
int minimumWidthForCaption(const QString& caption);

// Replaces the presenter (an empty one restores the real message box) and
// returns the previous one.
MessagePresenter setMessagePresenter(MessagePresenter presenter);

}  // namespace kv350::toolkit
