/*
 * Shows a fixed-size About dialog with the product picture and two labels that behave like links.
 * The event filter gives each label a hover style (bold while the pointer is over it, always
 * underlined) and opens it on a left-button release through the shell. The URL label's text opens
 * as it stands, and the email label's text is prefixed with "mailto:".
 */
#include "editor/Frmabout.h"

#include <QEvent>
#include <QMouseEvent>

#include "editor/ProductPicture.h"
#include "toolkit/Shell.h"
#include "toolkit/WindowPlacement.h"
#include "ui_Frmabout.h"

namespace kv350 {

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TfmAbout>()) {
    ui_->setupUi(this);
    // The dialog is locked to the size it has after setupUi.
    setFixedSize(size());
    // On the screen's centre, not on the main window's, every time it opens.
    (new toolkit::StartPlacement(this))->place();
    ui_->Image1->setPixmap(productPicture());
    for (QLabel* link : {ui_->lblUrl, ui_->lblEmail}) {
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        link->setPalette(palette);
        link->setCursor(Qt::PointingHandCursor);
        // This sets each label's resting style, underlined but not bold, before any mouse event
        // arrives.
        lblUrlMouseLeave(link);
        // The filter lets eventFilter see the enter, leave and release events of both labels.
        link->installEventFilter(this);
    }
    connect(ui_->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TfmAbout::~TfmAbout() = default;

void TfmAbout::lblUrlClick() { toolkit::openWithShell(ui_->lblUrl->text()); }

void TfmAbout::lblEmailClick() {
    toolkit::openWithShell(QStringLiteral("mailto:") + ui_->lblEmail->text());
}

void TfmAbout::lblUrlMouseEnter(QLabel* link) {
    QFont font = link->font();
    font.setBold(true);
    font.setUnderline(true);
    link->setFont(font);
}

void TfmAbout::lblUrlMouseLeave(QLabel* link) {
    QFont font = link->font();
    font.setBold(false);
    font.setUnderline(true);
    link->setFont(font);
}

bool TfmAbout::eventFilter(QObject* watched, QEvent* event) {
    auto* link = qobject_cast<QLabel*>(watched);
    if (link && (link == ui_->lblUrl || link == ui_->lblEmail)) {
        switch (event->type()) {
            case QEvent::Enter: lblUrlMouseEnter(link); break;
            case QEvent::Leave: lblUrlMouseLeave(link); break;
            case QEvent::MouseButtonRelease:
                // A link opens on a click of the left button only.
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
                if (link == ui_->lblUrl)
                    lblUrlClick();
                else
                    lblEmailClick();
                // Returning true consumes the release, so the label handles it no further.
                return true;
            default: break;
        }
    }
    // Every other event, and any event on another object, goes to the default handling.
    return QDialog::eventFilter(watched, event);
}

QPixmap TfmAbout::productPicture() {
    return QPixmap::fromImage(productPictureImage(kProductPictureUnits));
}

}  // namespace kv350
