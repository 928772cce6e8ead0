#include "editor/Frmabout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "toolkit/Shell.h"
#include "toolkit/WindowPlacement.h"
#include "ui_Frmabout.h"

namespace kv350 {

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TfmAbout>()) {
    ui_->setupUi(this);
    setFixedSize(size());
    // On the screen's centre, not on the main window's, every time it opens.
    (new toolkit::StartPlacement(this))->place();
    ui_->Image1->setPixmap(productPicture());
    for (QLabel* link : {ui_->lblUrl, ui_->lblEmail}) {
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        link->setPalette(palette);
        link->setCursor(Qt::PointingHandCursor);
        lblUrlMouseLeave(link);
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
                return true;
            default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A pager: a dark case with a lit display and two keys.
QPixmap TfmAbout::productPicture() {
    QPixmap picture(76, 76);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath body;
    body.addRoundedRect(QRectF(6, 14, 64, 48), 10, 10);
    painter.fillPath(body, QColor(48, 52, 64));
    painter.setPen(QPen(QColor(20, 22, 28), 2));
    painter.drawPath(body);
    painter.fillRect(QRectF(14, 22, 48, 20), QColor(170, 205, 150));
    painter.setPen(QColor(40, 60, 40));
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(14, 22, 48, 20), Qt::AlignCenter, QStringLiteral("KV350"));
    painter.setBrush(QColor(200, 60, 50));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(18, 47, 10, 10));
    painter.setBrush(QColor(210, 210, 215));
    painter.drawEllipse(QRectF(48, 47, 10, 10));
    return picture;
}

}  // namespace kv350
