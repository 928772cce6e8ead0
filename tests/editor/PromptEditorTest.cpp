// The power-up logo and the prompts: what an entry stores (indent nibble, the
// 18-character rule, the blank logo), alignment, the language switch and Undo
// against the built-in sets, the pager's characters, and the two layouts.
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "codeplug/DefaultTables.h"
#include "codeplug/Records.h"
#include "editor/OptionPagesFixture.h"

namespace kv350 {
namespace {

const QString kTooLong = QStringLiteral("Can not exceed 18 characters exclude left space!");

class Prompts : public test::OptionPagesFixture {
protected:
    void SetUp() override {
        OptionPagesFixture::SetUp();
        showPage(ui().TabSheet3);
    }
    QLineEdit* edit(int tag) const { return window->edtPrompt[tag]; }
    PromptEditor& prompts() { return window->prompts(); }

    std::vector<std::uint8_t> record(int k) const {
        const auto* first = plug.image().data() + PromptOffset(k);
        return {first, first + kPromptRecordSize};
    }
    std::uint8_t attribute(int k) const { return plug[PromptOffset(k)]; }
    std::string text(int k) const {
        const std::size_t o = PromptOffset(k);
        return std::string(reinterpret_cast<const char*>(plug.image().data() + o + 2), plug[o + 1]);
    }
    // The records as a prompt set lays them out: 0..28, then 29 and 30.
    std::vector<std::uint8_t> allRecords() const {
        std::vector<std::uint8_t> records(plug.image().data() + 256, plug.image().data() + 836);
        records.insert(records.end(), plug.image().data() + 944, plug.image().data() + 984);
        return records;
    }
    static std::vector<std::uint8_t> builtIn(PromptLanguageItem language) {
        const PromptSetBytes& set = PromptSet(language);
        return {set.begin(), set.end()};
    }
    // A key that types `character`, also one QTest cannot name.
    static void type(QWidget* target, QChar character) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(target, &release);
    }
};

struct EntryCase {
    int tag;
    QString typed;
    std::uint8_t attribute;  // after the store
    std::string text;
};

TEST_F(Prompts, AnEntryBecomesIndentAndText) {
    const QString letters18 = QStringLiteral("ABCDEFGHIJKLMNOPQR");
    const EntryCase cases[] = {
        {2, "   " + letters18, 0x43, "ABCDEFGHIJKLMNOPQR"},  // 21 characters: accepted
        {2, QString(17, ' ') + "ABCD", 0x4F, "  ABCD"},      // the indent stops at 15
        {3, "  HI  ", 0x42, "HI"},                           // trailing spaces go
        {13, "TONE", 0x00, "TONE"},                          // the display nibble stays
        {5, "", 0x40, " "},                                  // nothing left: one space
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const auto before = record(c.tag);
        retype(edit(c.tag), c.typed);
        EXPECT_EQ(attribute(c.tag), c.attribute);
        EXPECT_EQ(text(c.tag), c.text);
        // The text bytes after the new length keep what they held.
        const auto after = record(c.tag);
        EXPECT_TRUE(std::equal(after.begin() + 2 + std::ptrdiff_t(c.text.size()), after.end(),
                               before.begin() + 2 + std::ptrdiff_t(c.text.size())));
        EXPECT_EQ(edit(c.tag)->text(),
                  QString((c.attribute & 0x0F), ' ') + QString::fromStdString(c.text));
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Prompts, MoreThan18CharactersAfterTheIndentAreRefused) {
    const auto before = record(2);
    const QString typed = QStringLiteral("  ABCDEFGHIJKLMNOPQRS");  // 19 letters
    retype(edit(2), typed);
    EXPECT_EQ(messages.texts(), std::vector<QString>{kTooLong});
    EXPECT_TRUE(edit(2)->hasFocus());
    EXPECT_EQ(edit(2)->text(), typed);
    EXPECT_EQ(record(2), before);
    // Trailing spaces count too, as the message says.
    edit(2)->setText(QStringLiteral("UP"));
    leave();
    messages.clear();
    const auto stored = record(2);
    retype(edit(2), QStringLiteral("ABCDEFGHIJKLMNOPQR "));
    EXPECT_EQ(messages.texts(), std::vector<QString>{kTooLong});
    EXPECT_EQ(record(2), stored);
}

TEST_F(Prompts, ABlankLogoClearsTheLogoModeAndTypingOneSetsItAgain) {
    showPage(ui().TabSheet2);
    QLineEdit* logo = ui().edtPrompt0;
    retype(logo, "   ");
    EXPECT_EQ(plug[59] & 0x03, 0);
    EXPECT_EQ(plug[PromptOffset(0) + 1], 1);
    EXPECT_EQ(text(0), " ");
    EXPECT_EQ(attribute(0) & 0x0F, 3);
    retype(logo, "ACME");
    EXPECT_EQ(plug[59] & 0x03, 2);
    EXPECT_EQ(text(0), "ACME");
    EXPECT_EQ(plug[59] & 0xFC, 0x4C);  // the other bits of byte 59 stay
}

struct AlignCase {
    int tag;  // 1 is large (16 characters) in English, 6 small (21)
    QString typed;
    QPushButton* Ui::TfmMain::*button;
    std::uint8_t indent;
    std::string text;
};

TEST_F(Prompts, AlignmentPadsToTheEditsMaximum) {
    const AlignCase cases[] = {
        {1, "NO PAGES", &Ui::TfmMain::btnPromptR, 8, "NO PAGES"},
        {6, "DELETE ALL", &Ui::TfmMain::btnPromptR, 11, "DELETE ALL"},
        {6, "ABCDE", &Ui::TfmMain::btnPromptR, 15, " ABCDE"},  // 16 spaces
        {6, "ABCDE", &Ui::TfmMain::btnPromptC, 8, "ABCDE"},
        {1, "ABCDE", &Ui::TfmMain::btnPromptC, 5, "ABCDE"},
        {6, "    ABCDE  ", &Ui::TfmMain::btnPromptL, 0, "ABCDE"},
        {1, QString(17, 'X').left(16), &Ui::TfmMain::btnPromptR, 0, std::string(16, 'X')},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        focusIn(edit(c.tag));
        edit(c.tag)->selectAll();
        QTest::keyClicks(edit(c.tag), c.typed);
        click(ui().*c.button);  // the entry is stored as the focus leaves, then aligned
        EXPECT_EQ(attribute(c.tag) & 0x0F, c.indent);
        EXPECT_EQ(text(c.tag), c.text);
    }
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Prompts, TheLogoButtonsAlignTheCurrentPromptAndNothingAfterTheMouseLeft) {
    showPage(ui().TabSheet2);
    ASSERT_EQ(prompts().CurrentPrompt, 0);  // the logo, from the start
    click(ui().BitBtn1);                    // right: "VESTRA" in 16
    EXPECT_EQ(attribute(0) & 0x0F, 10);
    click(ui().BitBtn3);  // left
    EXPECT_EQ(attribute(0) & 0x0F, 0);
    click(ui().BitBtn2);  // centre: (16 - 6) / 2
    EXPECT_EQ(attribute(0) & 0x0F, 5);

    showPage(ui().TabSheet3);
    focusIn(edit(24));  // entered on the other page: the logo buttons align it
    leave();
    showPage(ui().TabSheet2);
    click(ui().BitBtn1);
    EXPECT_EQ(attribute(24) & 0x0F, 9);  // "MESSAGE AREA" in 21

    const Image before = plug.image();
    window->FormMouseMove();
    EXPECT_EQ(prompts().CurrentPrompt, -1);
    click(ui().BitBtn3);
    EXPECT_EQ(plug.image(), before);
    showPage(ui().TabSheet3);  // the page's first edit may take the focus: an entry
    window->FormMouseMove();
    click(ui().btnPromptL);
    EXPECT_EQ(plug.image(), before);
}

TEST_F(Prompts, LanguageSwitchAndUndoCopyTheBuiltInSets) {
    pick(ui().cboPromptLangType, 4);  // "Russian"
    EXPECT_EQ(allRecords(), builtIn(PromptLanguageItem::Russian));
    EXPECT_EQ(plug[58], 0x43);  // language code 3, other bits kept
    EXPECT_EQ(plug[62], 0x73);
    EXPECT_EQ(plug[59] & 0x03, 2);

    retype(edit(7), "MY OWN");
    showPage(ui().TabSheet2);
    retype(ui().edtPrompt0, "");
    EXPECT_EQ(plug[59] & 0x03, 0);
    const Image edited = plug.image();
    showPage(ui().TabSheet3);
    click(ui().btnUndo);  // a reset to the language's texts, logo included
    EXPECT_EQ(allRecords(), builtIn(PromptLanguageItem::Russian));
    EXPECT_EQ(plug[59] & 0x03, 0);  // Undo leaves the logo mode and the codes
    EXPECT_EQ(plug[58], edited[58]);
    EXPECT_EQ(edit(7)->text(), QString::fromLatin1("      V ZAMETKI"));

    pick(ui().cboPromptLangType, 0);  // "English": the logo is back and present
    EXPECT_EQ(allRecords(), builtIn(PromptLanguageItem::English));
    EXPECT_EQ(plug[59] & 0x03, 2);
    EXPECT_EQ(plug[58], 0x40);
    EXPECT_EQ(ui().edtPrompt0->text(), "     VESTRA");
}

TEST_F(Prompts, GermanCharactersShowAndStoreAsTheirSingleBytes) {
    pick(ui().cboPromptLangType, 3);  // "German"
    EXPECT_EQ(edit(2)->text(), QString::fromUtf8("     Menü/zurück"));
    EXPECT_EQ(edit(27)->text(), QString::fromUtf8("     Vergrößern"));
    // Leaving every prompt edit stores each text as it came.
    const Image before = plug.image();
    for (int tag = 1; tag < kPromptCount; ++tag) {
        focusIn(edit(tag));
        leave();
    }
    EXPECT_EQ(plug.image(), before);

    focusIn(edit(15));
    edit(15)->selectAll();
    for (QChar c : QString::fromUtf8("Ä€ß")) type(edit(15), c);
    leave();
    EXPECT_EQ(text(15), "\xC4\x80\xDF");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Prompts, ACharacterThePagerHasNotIsRefusedAsTyped) {
    const auto before = record(9);
    focusIn(edit(9));
    edit(9)->end(false);
    type(edit(9), QChar(0x0416));       // Cyrillic capital Zhe
    QCoreApplication::processEvents();  // the box opens once the key is done
    EXPECT_EQ(messages.texts().size(), 1u);
    EXPECT_TRUE(messages.lastText().contains(QChar(0x0416)));
    EXPECT_EQ(edit(9)->text(), "      SET TIME");
    edit(9)->insert(QString::fromUtf8("A\u2603B"));  // a paste with a snowman in it
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(edit(9)->text(), "      SET TIME");
    leave();
    EXPECT_EQ(record(9), before);
}

TEST_F(Prompts, TypingStopsAtTheLayoutsLengthButALongerStoredTextIsShownWhole) {
    for (auto [tag, maxLength] : {std::pair{1, 16}, std::pair{6, 21}}) {
        focusIn(edit(tag));
        edit(tag)->selectAll();
        QTest::keyClicks(edit(tag), QString(maxLength + 3, 'W'));
        EXPECT_EQ(edit(tag)->text(), QString(maxLength, 'W'));
        edit(tag)->setText(QStringLiteral("OK"));
        leave();
    }
    // A paste longer than the room left keeps its first characters.
    QGuiApplication::clipboard()->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    for (auto [tag, maxLength] : {std::pair{1, 16}, std::pair{6, 21}}) {
        focusIn(edit(tag));
        edit(tag)->selectAll();
        edit(tag)->paste();
        EXPECT_EQ(edit(tag)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").left(maxLength));
        // Into the middle of a text: the text around the cursor stays.
        edit(tag)->setText(QStringLiteral("0123"));
        edit(tag)->setCursorPosition(2);
        edit(tag)->paste();
        EXPECT_EQ(edit(tag)->text(),
                  "01" + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").left(maxLength - 4) + "23");
        EXPECT_EQ(edit(tag)->cursorPosition(), maxLength - 2);
        // Nothing fits into a full edit.
        const QString full = edit(tag)->text();
        edit(tag)->paste();
        EXPECT_EQ(edit(tag)->text(), full);
        edit(tag)->setText(QStringLiteral("OK"));
        leave();
    }
    EXPECT_TRUE(messages.shown().empty());
    // Indent 15 and 18 text bytes: 33 characters, more than any layout takes.
    Image image = imageWith({});
    image[PromptOffset(6)] = 0x4F;
    image[PromptOffset(6) + 1] = 18;
    for (int i = 0; i < 18; ++i) image[PromptOffset(6) + 2 + std::size_t(i)] = 'A' + i;
    load(image);
    const QString shown = QString(15, ' ') + "ABCDEFGHIJKLMNOPQR";
    EXPECT_EQ(edit(6)->text(), shown);
    focusIn(edit(6));
    edit(6)->end(false);
    QTest::keyClick(edit(6), Qt::Key_Z);
    EXPECT_EQ(edit(6)->text(), shown);
    QTest::keyClick(edit(6), Qt::Key_Backspace);
    EXPECT_EQ(edit(6)->text(), shown.chopped(1));
    leave();
    EXPECT_EQ(text(6), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(attribute(6), 0x4F);
}

TEST_F(Prompts, AnErasedRecordShowsItsOwnEighteenBytesOnly) {
    Image image = imageWith({});
    std::fill_n(image.begin() + PromptOffset(3), kPromptRecordSize, std::uint8_t{0xFF});
    load(image);
    EXPECT_EQ(edit(3)->text(), QString(15, ' ') + QString(18, QChar(0xFF)));
    focusIn(edit(3));
    leave();
    EXPECT_EQ(changedSince(image), std::vector<int>{PromptOffset(3) + 1});
    EXPECT_EQ(plug[PromptOffset(3) + 1], 18);
}

TEST_F(Prompts, OnlyEnglishHasLargePromptsAndEachEditHoldsItsLength) {
    const auto layout = [this](int tag) {
        return std::tuple{edit(tag)->font().bold(), prompts().maxLengthOf(edit(tag)),
                          edit(tag)->toolTip()};
    };
    const auto large =
        std::tuple{true, 16, QStringLiteral("Large Font ( Less than 17 characters )")};
    const auto small =
        std::tuple{false, 21, QStringLiteral("Small Font ( Less than 19 characters )")};
    for (int tag : {1, 13, 17, 21, 23, 26}) EXPECT_EQ(layout(tag), large) << tag;
    for (int tag : {2, 12, 22, 30}) EXPECT_EQ(layout(tag), small) << tag;
    const int largeWidth = edit(1)->width();
    const int smallWidth = edit(2)->width();
    EXPECT_LT(largeWidth, smallWidth);

    // Each edit shows its longest entry without scrolling it.
    for (auto [tag, maxLength] : {std::pair{1, 16}, std::pair{2, 21}}) {
        edit(tag)->setText(QString(maxLength, 'W'));
        edit(tag)->end(false);
        EXPECT_EQ(edit(tag)->cursorPositionAt(QPoint(4, edit(tag)->height() / 2)), 0) << tag;
        EXPECT_EQ(
            edit(tag)->cursorPositionAt(QPoint(edit(tag)->width() - 4, edit(tag)->height() / 2)),
            maxLength)
            << tag;
    }

    pick(ui().cboPromptLangType, 2);  // "French": every prompt small
    for (int tag : {1, 13, 26}) {
        EXPECT_EQ(layout(tag), small) << tag;
        EXPECT_EQ(edit(tag)->width(), smallWidth);
    }
    // The logo follows its own combo.
    showPage(ui().TabSheet2);
    EXPECT_TRUE(ui().edtPrompt0->font().bold());
    pick(ui().cboLogoFont, 4);  // "German"
    EXPECT_EQ(plug[63], 8);
    EXPECT_FALSE(ui().edtPrompt0->font().bold());
    EXPECT_EQ(prompts().maxLengthOf(ui().edtPrompt0), 21);
    EXPECT_TRUE(ui().edtPrompt0->toolTip().isEmpty());
}

TEST_F(Prompts, ALoadedLanguageKeepsTheLayoutUntilTheWindowIsResized) {
    load(imageWith({{58, 0x46}}));  // French
    EXPECT_EQ(ui().cboPromptLangType->currentText(), "French");
    EXPECT_TRUE(edit(1)->font().bold());
    EXPECT_EQ(allRecords(), builtIn(PromptLanguageItem::English));  // no set is copied
    const int smallWidth = edit(2)->width();
    resizeOuter(TfmMain::kDesignWidth * 2, TfmMain::kDesignHeight * 2);
    EXPECT_FALSE(edit(1)->font().bold());
    EXPECT_EQ(edit(1)->font().pointSize(), 18);
    // The widths follow the doubled font.
    EXPECT_EQ(edit(1)->width(), edit(30)->width());
    EXPECT_NEAR(edit(1)->width(), 2 * smallWidth, 4);
    resizeOuter(TfmMain::kDesignWidth, TfmMain::kDesignHeight);
    EXPECT_EQ(edit(1)->width(), smallWidth);
}

}  // namespace
}  // namespace kv350
