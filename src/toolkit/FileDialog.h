// Open and save dialogs for table files. Tests replace the presenter with a
// recorder that answers with a path or a cancel.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace kv350::toolkit {

struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString initialDirectory;
    QString filter;         // e.g. "Table files (*.tbl)"
    QString defaultSuffix;  // appended when the typed name has none
    // Open: the chosen file must exist. Save: ask before replacing a file.
};

using FileDialogPresenter = std::function<std::optional<QString>(const FileDialogRequest&)>;

// The chosen file's full path, or nothing when the user cancels.
std::optional<QString> askFileName(const FileDialogRequest& request);

FileDialogPresenter setFileDialogPresenter(FileDialogPresenter presenter);

}  // namespace kv350::toolkit
