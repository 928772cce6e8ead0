// At the design size every caption and every item fits its control: a text its
// control cuts ("PRC Numeri") is a defect the user sees, on every page and in
// every dialog.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOption>

#include "editor/Frmabout.h"
#include "editor/Frmalertset.h"
#include "editor/Frmfunbitset.h"
#include "editor/MainWindowFixture.h"

namespace kv350 {
namespace {

// The width the text of a control may take, and the texts it shows.
struct TextRoom {
    int width = 0;
    QStringList texts;
};

std::optional<TextRoom> roomOf(QWidget* control) {
    control->ensurePolished();
    QStyle* style = control->style();
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        // The label is drawn one pixel inside the edit field on either side.
        TextRoom room{
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                    .width() -
                2,
            {}};
        for (int i = 0; i < combo->count(); ++i) room.texts << combo->itemText(i);
        return room;
    }
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        auto* button = static_cast<QAbstractButton*>(control);
        QStyleOptionButton option;
        option.initFrom(button);
        const auto element = qobject_cast<QCheckBox*>(control) ? QStyle::SE_CheckBoxContents
                                                               : QStyle::SE_RadioButtonContents;
        return TextRoom{style->subElementRect(element, &option, button).width(),
                        {button->text().trimmed()}};
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        if (button->text().isEmpty()) return std::nullopt;
        QStyleOptionButton option;
        option.initFrom(button);
        if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        return TextRoom{
            style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width(),
            button->text().split('\n')};
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return std::nullopt;
        const int margin = 2 * label->margin() + std::max(label->indent(), 0);
        return TextRoom{label->contentsRect().width() - margin, label->text().split('\n')};
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // The frame's rounded corners on either side of the title.
        return TextRoom{group->width() - 2 * 8, {group->title()}};
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (edit->text().isEmpty() || edit->width() == 0) return std::nullopt;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const int contents =
            style->subElementRect(QStyle::SE_LineEditContents, &option, edit).width();
        return TextRoom{contents - 2 * 2, {edit->text()}};  // the edit's own side margins
    }
    return std::nullopt;
}

// "cboCapMsgDisp0: "PRC Numeric" needs 72 of 68 pixels", one for each text cut.
std::vector<std::string> textsCut(QWidget* form) {
    std::vector<std::string> cut;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        // The tab pages' own buttons and the spin edits' inner edits are laid
        // out by Qt for their text.
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
        const auto room = roomOf(control);
        if (!room) continue;
        const QFontMetrics metrics(control->font());
        for (const QString& text : room->texts) {
            // Blanks at the end show nothing that could be cut.
            const int needed =
                metrics.horizontalAdvance(QString(text).remove(QRegularExpression("\\s+$")));
            if (needed > room->width)
                cut.push_back(control->objectName().toStdString() + ": \"" + text.toStdString() +
                              "\" needs " + std::to_string(needed) + " of " +
                              std::to_string(room->width) + " pixels");
        }
    }
    return cut;
}

using CaptionFit = test::MainWindowFixture;

TEST_F(CaptionFit, EveryTextFitsItsControlAtTheDesignSize) {
    start();
    ASSERT_EQ(toolkit::frameSize(window.get()),
              QSize(TfmMain::kDesignWidth, TfmMain::kDesignHeight));
    EXPECT_EQ(textsCut(window.get()), std::vector<std::string>{});
    EXPECT_EQ(textsCut(&window->funBitDialog()), std::vector<std::string>{});
    EXPECT_EQ(textsCut(&window->alertSetDialog()), std::vector<std::string>{});
    EXPECT_EQ(textsCut(&window->aboutBox()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kv350
