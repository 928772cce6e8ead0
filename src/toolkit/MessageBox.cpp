#include "toolkit/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QShortcut>
#include <QSpacerItem>

namespace kv350::toolkit {
namespace {

// The frame's icon and its three buttons, with their gaps, on the title bar.
constexpr int kTitleBarControlsWidth = 140;

// A message box lays itself out to its text; a spacer across its grid keeps it
// at least this wide.
void keepAtLeast(QMessageBox& box, int width) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

MessageResult presentWithQt(const MessageRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (request.buttons) {
        case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    // Ctrl+C copies the caption and the text, so that a technician can pass a
    // message (a port error with its code) on to support as it stands.
    QShortcut copy(QKeySequence::Copy, &box);
    QObject::connect(&copy, &QShortcut::activated, &box, [&box] {
        QApplication::clipboard()->setText(box.windowTitle() + u'\n' + box.text());
    });
    keepAtLeast(box, minimumWidthForCaption(request.caption));
    switch (box.exec()) {
        case QMessageBox::Cancel: return MessageResult::Cancel;
        case QMessageBox::Yes: return MessageResult::Yes;
        case QMessageBox::No: return MessageResult::No;
        default: return MessageResult::Ok;
    }
}

MessagePresenter& presenter() {
    static MessagePresenter current = presentWithQt;
    return current;
}

}  // namespace

MessageResult showMessage(const MessageRequest& request) { return presenter()(request); }

// Title bars draw the caption in a bold font, often larger than the window's.
int minimumWidthForCaption(const QString& caption) {
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    return QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarControlsWidth;
}

MessagePresenter setMessagePresenter(MessagePresenter replacement) {
    MessagePresenter previous = presenter();
    presenter() = replacement ? std::move(replacement) : MessagePresenter(presentWithQt);
    return previous;
}

}  // namespace kv350::toolkit
