/*
 * askFileName hands each request to one process-wide presenter, a Qt file dialog by default;
 * setFileDialogPresenter swaps it and returns the one it replaced, and an empty replacement brings
 * back the Qt dialog.
 */
#include "toolkit/FileDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace kv350::toolkit {
namespace {

std::optional<QString> presentWithQt(const FileDialogRequest& request) {
    const bool open = request.kind == FileDialogRequest::Kind::Open;
    QFileDialog dialog(QApplication::activeWindow(), QString(), request.initialDirectory,
                       request.filter);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Clearing this option makes a save dialog ask before replacing an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // Both a cancel and an accept with no selected file give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

FileDialogPresenter& presenter() {
    static FileDialogPresenter current = presentWithQt;
    return current;
}

}  // namespace

std::optional<QString> askFileName(const FileDialogRequest& request) { return presenter()(request); }

FileDialogPresenter setFileDialogPresenter(FileDialogPresenter replacement) {
    FileDialogPresenter previous = presenter();
    presenter() = replacement ? std::move(replacement) : FileDialogPresenter(presentWithQt);
    return previous;
}

}  // namespace kv350::toolkit
