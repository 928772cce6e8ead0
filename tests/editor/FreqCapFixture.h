// The started main window driven as a user drives the page "Frequency &
// Capcode": real focus moves into and out of the edits, typed keys, picks from
// combo boxes, and images loaded through File > Open.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "codeplug/TableFile.h"
#include "editor/CapcodeEditor.h"
#include "editor/FrequencyEditor.h"
#include "editor/MainWindowFixture.h"

namespace kv350::test {

class FreqCapFixture : public MainWindowFixture {
protected:
    void SetUp() override { start(); }

    // Focus into the edit (which clears it), the keys, then Enter, which moves
    // the focus to edtNull and so commits the entry.
    void typeAndEnter(QLineEdit* edit, const QString& keys) {
        focusIn(edit);
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // A text no key could type gets in by pasting.
    void pasteAndLeave(QLineEdit* edit, const QString& text) {
        focusIn(edit);
        edit->insert(text);
        ui().edtNull->setFocus(Qt::TabFocusReason);
    }
    // Into the edit from elsewhere; an edit that still holds a refused entry
    // is left empty first, which shows the stored value again.
    void focusIn(QLineEdit* edit) {
        if (edit->hasFocus()) {
            edit->clear();
            ui().edtNull->setFocus(Qt::TabFocusReason);
        }
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    // What a pick from the list does: the item changes, then the handler runs.
    static void pick(QComboBox* combo, int item) {
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
    void openImage(const Image& image) {
        const std::filesystem::path file = dir / "loaded.tbl";
        ASSERT_TRUE(writeTableFile(file, image));
        dialogs.choose(QString::fromStdString(file.string()));
        window->mnuOpenClick();
        ASSERT_EQ(plug.image(), image);
    }
    std::vector<std::uint8_t> bytesAt(int offset, int count) const {
        return {plug.image().begin() + offset, plug.image().begin() + offset + count};
    }
    FrequencyEditor& frequency() { return window->frequency(); }
    CapcodeEditor& capcodes() { return window->capcodes(); }
};

}  // namespace kv350::test
