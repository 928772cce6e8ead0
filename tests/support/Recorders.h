// Stand-ins for what a test cannot click: message boxes, file dialogs and the
// shell. Each records what it was asked and answers from a queue.
#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "toolkit/FileDialog.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Shell.h"

namespace kv350::test {

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers for the next boxes, in order; with none queued a box answers
    // Ok (or Yes for a Yes/No question).
    void answer(toolkit::MessageResult result) { answers_.push_back(result); }
    // Runs when a box is shown, before it answers (to look at the window then).
    void onShow(std::function<void(const toolkit::MessageRequest&)> hook) { hook_ = std::move(hook); }

    const std::vector<toolkit::MessageRequest>& shown() const { return shown_; }
    std::vector<QString> texts() const;
    QString lastText() const { return shown_.empty() ? QString() : shown_.back().text; }
    void clear() { shown_.clear(); }

private:
    toolkit::MessagePresenter previous_;
    std::vector<toolkit::MessageRequest> shown_;
    std::deque<toolkit::MessageResult> answers_;
    std::function<void(const toolkit::MessageRequest&)> hook_;
};

class FileDialogRecorder {
public:
    FileDialogRecorder();
    ~FileDialogRecorder();
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    void choose(const QString& path) { answers_.push_back(path); }
    void cancel() { answers_.push_back(std::nullopt); }
    const std::vector<toolkit::FileDialogRequest>& asked() const { return asked_; }

private:
    toolkit::FileDialogPresenter previous_;
    std::vector<toolkit::FileDialogRequest> asked_;
    std::deque<std::optional<QString>> answers_;
};

class ShellRecorder {
public:
    ShellRecorder();
    ~ShellRecorder();
    const std::vector<QString>& opened() const { return opened_; }

private:
    toolkit::ShellOpener previous_;
    std::vector<QString> opened_;
};

}  // namespace kv350::test
