// The started main window driven as a user drives the pages "Alert & Status"
// and "Prompts Edit" and the message-type dialog: picks from combo boxes, mouse
// clicks on check boxes and buttons, typed keys and real focus moves.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <initializer_list>
#include <utility>
#include <vector>

#include "editor/AlertStatusEditor.h"
#include "editor/MainWindowFixture.h"
#include "editor/PromptEditor.h"

namespace kv350::test {

class OptionPagesFixture : public MainWindowFixture {
protected:
    void SetUp() override { start(); }

    void showPage(QWidget* page) { ui().PageControl1->setCurrentWidget(page); }

    // What a pick from the list does: the item changes, then the handler runs.
    static void pick(QComboBox* combo, int item) {
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
    // A click on the box's indicator.
    static void click(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(7, box->height() / 2));
    }
    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    void focusIn(QWidget* edit) {
        if (edit->hasFocus()) ui().edtNull->setFocus(Qt::TabFocusReason);
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    void leave() { ui().edtNull->setFocus(Qt::TabFocusReason); }
    // Replaces the edit's text by typing, then moves the focus on.
    void retype(QLineEdit* edit, const QString& keys) {
        focusIn(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, keys);
        leave();
    }

    // An image loaded as a whole, as Open and Read load one.
    void load(const Image& image) {
        plug.replaceAll(image);
        window->RefreshEditors();
    }
};

}  // namespace kv350::test
