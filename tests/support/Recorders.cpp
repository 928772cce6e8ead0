/*
 * While alive, each recorder installs its own lambda as one toolkit presenter: message box, file
 * dialog or shell opener. The lambda captures this, appends each request to the recorder's list
 * and answers from the front of its queue. The destructor hands back the presenter the setter
 * returned, so recorders of one kind nest only when destroyed in reverse order of creation.
 */
#include "support/Recorders.h"

namespace kv350::test {
using toolkit::MessageButtons;
using toolkit::MessageResult;

MessageRecorder::MessageRecorder() {
    previous_ = toolkit::setMessagePresenter([this](const toolkit::MessageRequest& request) {
        shown_.push_back(request);
        if (hook_) hook_(request);
        if (!answers_.empty()) {
            const MessageResult result = answers_.front();
            answers_.pop_front();
            return result;
        }
        return request.buttons == MessageButtons::YesNo ? MessageResult::Yes : MessageResult::Ok;
    });
}

MessageRecorder::~MessageRecorder() { toolkit::setMessagePresenter(previous_); }

std::vector<QString> MessageRecorder::texts() const {
    std::vector<QString> texts;
    for (const auto& request : shown_) texts.push_back(request.text);
    return texts;
}

FileDialogRecorder::FileDialogRecorder() {
    previous_ = toolkit::setFileDialogPresenter([this](const toolkit::FileDialogRequest& request) {
        asked_.push_back(request);
        // With nothing queued the dialog answers nullopt, the same as a queued cancel().
        std::optional<QString> answer;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        return answer;
    });
}

FileDialogRecorder::~FileDialogRecorder() { toolkit::setFileDialogPresenter(previous_); }

ShellRecorder::ShellRecorder() {
    previous_ = toolkit::setShellOpener([this](const QString& address) { opened_.push_back(address); });
}

ShellRecorder::~ShellRecorder() { toolkit::setShellOpener(previous_); }

}  // namespace kv350::test
