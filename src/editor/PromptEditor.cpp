/*
 * Edits the pager prompts in the edtPrompt array, the prompt language, the logo font and the date
 * format, converting between the edits' Unicode text and the pager byte strings in the code plug.
 * Each edit gets a PromptEntryValidator, which refuses characters outside the pager's set and cuts
 * typed or pasted text to the current layout's maxLength. Entering an edit records CurrentPrompt;
 * leaving it stores the bytes and redraws all prompts. The alignment buttons act on CurrentPrompt,
 * and text set from code bypasses the validator through showText. Layout changes set each edit's
 * boldness, validator limit and width, measured with the hidden label lblEdLen.
 */
#include "editor/PromptEditor.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QValidator>
#include <algorithm>

#include "codeplug/AlertOptions.h"
#include "codeplug/Records.h"
#include "editor/Frmmain.h"
#include "toolkit/Bindings.h"
#include "toolkit/ControlArrays.h"
#include "toolkit/EditEvents.h"
#include "toolkit/MessageBox.h"
#include "ui_Frmmain.h"

namespace kv350 {

using toolkit::tagOf;

namespace {

const QString kTooLongText = QString::fromLatin1(kPromptTooLongMessage);
const QString kLargeHint = QStringLiteral("Large Font ( Less than 17 characters )");
const QString kSmallHint = QStringLiteral("Small Font ( Less than 19 characters )");

// The message is a format string whose %1 receives the refused character.
QString refusedCharacterText(QChar character) {
    return QString::fromLatin1(kRefusedCharacterMessage).arg(character);
}

enum class Glyph { Right, Centre, Left, Undo };

// Text lines for the alignment glyphs, an arrow turning back for undo.
QPixmap drawGlyph(Glyph glyph, int size, qreal ratio) {
    // The pixmap has size times ratio device pixels but paints in logical units, so the glyph
    // stays sharp on high-density screens.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 16 by 16 grid; at size 32, one grid unit is 2 logical pixels.
    const qreal unit = size / 16.0;
    painter.scale(unit, unit);
    const QColor ink(32, 32, 96);
    if (glyph == Glyph::Undo) {
        QPen pen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath arc;
        // A curved stroke starting at the left runs over the top and down to the bottom; a filled
        // triangle at its start forms the arrowhead.
        arc.moveTo(4.5, 6.0);
        arc.cubicTo(7.0, 3.0, 13.0, 3.5, 13.0, 8.5);
        arc.cubicTo(13.0, 12.5, 9.5, 13.5, 7.0, 13.0);
        painter.drawPath(arc);
        QPainterPath head;
        head.moveTo(2.0, 2.5);
        head.lineTo(2.0, 8.0);
        head.lineTo(7.5, 8.0);
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(head);
        return pixmap;
    }
    // Five bars, 1.4 units thick and 2.6 apart from y = 2. Left starts each bar at x 2, Right ends
    // each at x 14, and Centre centres each on x 8. The 8-unit bar starts at 6 for Right and at 4
    // for Centre.
    static constexpr qreal kLengths[] = {12.0, 8.0, 12.0, 6.0, 10.0};
    for (int line = 0; line < 5; ++line) {
        const qreal length = kLengths[line];
        qreal left = 2.0;
        if (glyph == Glyph::Right) left = 14.0 - length;
        if (glyph == Glyph::Centre) left = 8.0 - length / 2;
        painter.fillRect(QRectF(left, 2.0 + line * 2.6, length, 1.4), ink);
    }
    return pixmap;
}

// Paints the glyph at the size a button asks for, when it asks: no pixmaps are
// made for sizes and screens that are never drawn.
class GlyphIconEngine : public QIconEngine {
public:
    explicit GlyphIconEngine(Glyph glyph) : glyph_(glyph) {}

    QIconEngine* clone() const override { return new GlyphIconEngine(glyph_); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State,
                         qreal scale) override {
        // A non-square request is served at its smaller side.
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        // A scale below 1 counts as 1. The glyph is drawn at side / ratio logical pixels, so the
        // pixmap has side device pixels: side 40 at scale 2 gives a 20-pixel glyph of 40 device
        // pixels.
        const qreal ratio = scale > 1.0 ? scale : 1.0;
        QPixmap pixmap = drawGlyph(glyph_, qRound(side / ratio), ratio);
        if (mode == QIcon::Normal) return pixmap;
        // Disabled and active looks come from the style, as for any other icon.
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        return generated.isNull() ? pixmap : generated;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // rect is in logical pixels; multiplying it by the device's ratio asks for that many
        // device pixels, and drawPixmap maps them back onto rect.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

private:
    Glyph glyph_;
};

// QIcon takes ownership of the engine it is given.
QIcon glyphIcon(Glyph glyph) { return QIcon(new GlyphIconEngine(glyph)); }

}  // namespace

// The pager's character set and the layout's maximum length for what the user
// types or pastes. QLineEdit's own maximum would cut a longer text set from the
// image (indent and text reach 33 characters) and then store it cut.
class PromptEntryValidator : public QValidator {
public:
    explicit PromptEntryValidator(QLineEdit* edit) : QValidator(edit), edit_(edit) {
        // Records the text after every change, changes from code included, so validate can compare
        // a proposed input with what was shown before it.
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { shown_ = text; });
    }

    // Holds the small layout's limit until applyLayout sets the edit's own.
    int maxLength = kSmallPromptLayout.maxLength;
    bool settingFromCode = false;

    State validate(QString& input, int& pos) const override {
        // Text set through showText skips every check, so image text longer than the layout is
        // shown in full.
        if (settingFromCode) return Acceptable;
        for (QChar character : input) {
            // One character without a pager byte refuses the whole change.
            if (!pagerByteOfChar(character.unicode())) {
                reportRefused(character);
                return Invalid;
            }
        }
        // Shortening is always allowed, also a text that is longer than the
        // layout takes.
        if (input.size() > maxLength && input.size() > shown_.size())
            return keepWhatFits(input, pos) ? Acceptable : Invalid;
        return Acceptable;
    }

private:
    // Text typed or pasted beyond the maximum length keeps its first
    // characters up to it, as an edit's own maximum length does. The inserted
    // text ends at the cursor; before it and after it is the text shown so far.
    bool keepWhatFits(QString& input, int& pos) const {
        // after counts the characters behind the cursor, and they must equal the tail of the old
        // text. Otherwise the change is not a plain insertion and is refused.
        const qsizetype after = input.size() - pos;
        if (after < 0 || after > shown_.size() || input.right(after) != shown_.right(after))
            return false;
        // before is the common prefix of the old and new text, limited so that the prefix and the
        // tail never overlap in the old text.
        const qsizetype headLimit = std::min<qsizetype>(pos, shown_.size() - after);
        qsizetype before = 0;
        while (before < headLimit && input[before] == shown_[before]) ++before;
        // Limit 18, old text "abcdef", twenty X pasted after "abc": before 3, after 3, room 12.
        // That gives "abc", twelve X, then "def", with the cursor at 15.
        const qsizetype room = maxLength - (before + after);
        // If the old text already fills or passes the limit, there is no room, and the insertion
        // is refused outright.
        if (room <= 0) return false;
        input = input.left(before) + input.mid(before, room) + input.right(after);
        pos = int(before + room);
        return true;
    }

    // The box opens once the edit has finished with the refused change: a box
    // opened inside the edit's own validation would have its activation change
    // validate again.
    void reportRefused(QChar character) const {
        // The QPointer lets the queued call notice an edit deleted in the meantime.
        QPointer<QLineEdit> edit = edit_;
        // Queued, so the box opens after validate has returned and the edit has rejected the
        // change.
        QMetaObject::invokeMethod(
            edit_,
            [edit, character] {
                toolkit::showWarning(refusedCharacterText(character));
                if (edit) edit->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }

    QLineEdit* edit_;
    QString shown_;
};

PromptEditor::PromptEditor(TfmMain& main) : main_(main) {
    Ui::TfmMain& ui = main.form();
    for (QLineEdit* edit : main.edtPrompt) {
        auto* validator = new PromptEntryValidator(edit);
        // Validators are kept by each edit's Tag so the layout code can change their maxLength
        // later; each edit owns its validator as the validator's Qt parent.
        validators_[std::size_t(tagOf(edit))] = validator;
        edit->setValidator(validator);
        toolkit::onEnter(edit, [this, edit] { edtPrompt1Enter(edit); });
        toolkit::onExit(edit, [this, edit] { edtPrompt0Exit(edit); });
    }
    // Each alignment has two buttons bound to the same handler.
    for (QPushButton* button : {ui.btnPromptR, ui.BitBtn1})
        toolkit::onUserClick(button, [this] { btnPromptRClick(); });
    for (QPushButton* button : {ui.btnPromptC, ui.BitBtn2})
        toolkit::onUserClick(button, [this] { btnPromptCClick(); });
    for (QPushButton* button : {ui.btnPromptL, ui.BitBtn3})
        toolkit::onUserClick(button, [this] { btnPromptLClick(); });
    toolkit::onUserClick(ui.btnUndo, [this] { btnUndoClick(); });
    toolkit::onUserPick(ui.cboPromptLangType, [this] { cboPromptLangTypeClick(); });
    toolkit::onUserPick(ui.cboLogoFont, [this] { cboLogoFontClick(); });
    toolkit::onUserPick(ui.cboDateDisp, [this] { cboDateDispClick(); });

    const std::pair<QPushButton*, Glyph> glyphs[] = {
        {ui.btnPromptR, Glyph::Right}, {ui.btnPromptC, Glyph::Centre}, {ui.btnPromptL, Glyph::Left},
        {ui.btnUndo, Glyph::Undo},     {ui.BitBtn1, Glyph::Right},     {ui.BitBtn2, Glyph::Centre},
        {ui.BitBtn3, Glyph::Left},
    };
    for (const auto& [button, glyph] : glyphs) {
        button->setIcon(glyphIcon(glyph));
        // Buttons wider than 30 pixels get 20-pixel glyphs, narrower ones 16-pixel glyphs.
        button->setIconSize(button->width() > 30 ? QSize(20, 20) : QSize(16, 16));
    }
}

std::optional<std::string> PromptEditor::pagerBytesOf(const QString& text) {
    // QString holds UTF-16, so its code units are viewed directly as char16_t.
    return pagerBytesOfText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                std::size_t(text.size())));
}

QString PromptEditor::textOfPagerBytes(const std::string& bytes) {
    const std::u16string text = pagerTextOfBytes(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

int PromptEditor::maxLengthOf(const QLineEdit* edit) const {
    return validators_[std::size_t(tagOf(edit))]->maxLength;
}

void PromptEditor::showText(QLineEdit* edit, const QString& text) {
    PromptEntryValidator* validator = validators_[std::size_t(tagOf(edit))];
    // The flag lets setText past the validator, and clearing it right after makes later user edits
    // checked again.
    validator->settingFromCode = true;
    edit->setText(text);
    validator->settingFromCode = false;
}

void PromptEditor::edtPrompt1Enter(QLineEdit* sender) {
    CurrentPrompt = tagOf(sender);
}

void PromptEditor::edtPrompt0Exit(QLineEdit* sender) {
    const auto bytes = pagerBytesOf(sender->text());
    if (!bytes) {
        // The validator keeps such characters out; should one get in, it is
        // refused rather than stored as some other byte.
        const auto refused = std::find_if(sender->text().begin(), sender->text().end(),
                                          [](QChar c) { return !pagerByteOfChar(c.unicode()); });
        toolkit::showWarning(refusedCharacterText(*refused));
        sender->setFocus(Qt::OtherFocusReason);
        return;
    }
    // When the entry is too long, focus returns to the edit and the prompts are not redrawn, so
    // the user's text stays in view for correction.
    if (storePromptEntry(main_.plug(), tagOf(sender), *bytes) == PromptStoreResult::TooLong) {
        toolkit::showWarning(kTooLongText);
        sender->setFocus(Qt::OtherFocusReason);
        return;
    }
    // After a successful store, every prompt is redrawn from the image, so each edit shows its
    // text as stored.
    RefreshPrompts();
}

void PromptEditor::alignCurrentPrompt(PromptAlignment alignment) {
    // A negative CurrentPrompt means no prompt has been entered, and the buttons then do nothing.
    if (CurrentPrompt < 0) return;
    QLineEdit* edit = main_.edtPrompt[CurrentPrompt];
    const auto bytes = pagerBytesOf(edit->text());
    // Only text that converts is aligned, within the edit's current layout length; either way, the
    // exit handler then stores the text or reports it.
    if (bytes)
        showText(edit, textOfPagerBytes(alignPromptEntry(*bytes, alignment, maxLengthOf(edit))));
    edtPrompt0Exit(edit);
}

void PromptEditor::btnPromptRClick() {
    alignCurrentPrompt(PromptAlignment::Right);
}
void PromptEditor::btnPromptCClick() {
    alignCurrentPrompt(PromptAlignment::Centre);
}
void PromptEditor::btnPromptLClick() {
    alignCurrentPrompt(PromptAlignment::Left);
}

void PromptEditor::btnUndoClick() {
    const int item = main_.form().cboPromptLangType->currentIndex();
    // currentIndex is -1 while nothing is picked.
    if (item < 0) return;
    // Copies the prompt set for the picked language item within the image, then redraws the edits
    // from it.
    copyPromptSet(main_.plug(), PromptLanguageItem(item));
    RefreshPrompts();
}

void PromptEditor::cboPromptLangTypeClick() {
    const int item = main_.form().cboPromptLangType->currentIndex();
    if (item < 0) return;
    selectPromptLanguage(main_.plug(), PromptLanguageItem(item));
    // The layout runs before the redraw, so the text arrives in edits that already have the new
    // fonts and widths.
    LayoutPromptEdits();
    RefreshPrompts();
}

void PromptEditor::cboLogoFontClick() {
    // The measuring label takes edtPrompt0's point size first, even when no logo font is picked.
    matchMeasureToLogoFontSize();
    const int item = main_.form().cboLogoFont->currentIndex();
    if (item < 0) return;
    // The combo index selects the byte from kLogoFontCodes, so the combo's item order must match
    // that table.
    main_.plug().set(field::LogoFont, kLogoFontCodes[std::size_t(item)]);
    applyLayout(main_.form().edtPrompt0, logoLayout(item));
}

void PromptEditor::cboDateDispClick() {
    const int item = main_.form().cboDateDisp->currentIndex();
    // The date format is stored as the combo index itself.
    if (item >= 0) main_.plug().set(field::DateFormat, std::uint8_t(item));
}

void PromptEditor::RefreshPrompts() {
    // showText bypasses the validator, so a stored prompt longer than its edit's limit appears in
    // full.
    for (int k = 0; k < kPromptCount; ++k)
        showText(main_.edtPrompt[k], textOfPagerBytes(shownPromptBytes(main_.plug(), k)));
}

void PromptEditor::RefreshPromptOptions() {
    Ui::TfmMain& ui = main_.form();
    const CodePlug& plug = main_.plug();
    // A code with no matching item leaves the combo showing what it showed before.
    if (const auto item = promptLanguageItemOfCode(plug.get(field::PromptLanguage)))
        toolkit::showItem(ui.cboPromptLangType, *item);
    if (const auto item = itemOfCode(kLogoFontCodes, plug.get(field::LogoFont)))
        toolkit::showItem(ui.cboLogoFont, *item);
    // Lays out edtPrompt0 for the shown logo font and writes that item's code back to the image.
    cboLogoFontClick();
    toolkit::showItem(ui.cboDateDisp, plug.get(field::DateFormat));
}

void PromptEditor::LayoutPromptEdits() {
    matchMeasureToLogoFontSize();
    const int language = main_.form().cboPromptLangType->currentIndex();
    // Tag 0 is the logo line and gets its layout from cboLogoFontClick; tags 1 onward are large or
    // small according to the language.
    for (int tag = 1; tag < kPromptCount; ++tag) {
        const bool large = isLargePrompt(tag, language);
        QLineEdit* edit = main_.edtPrompt[tag];
        applyLayout(edit, large ? kLargePromptLayout : kSmallPromptLayout);
        edit->setToolTip(large ? kLargeHint : kSmallHint);
    }
    cboLogoFontClick();
}

void PromptEditor::matchMeasureToLogoFontSize() {
    // Keeps the measuring label at edtPrompt0's point size, so its width hint matches the edits it
    // measures for.
    QLabel* measure = main_.form().lblEdLen;
    QFont font = measure->font();
    font.setPointSize(main_.form().edtPrompt0->font().pointSize());
    measure->setFont(font);
}

// The edit is as wide as a row of "W" one longer than the layout takes, in the
// layout's font, measured with the hidden label lblEdLen.
void PromptEditor::applyLayout(QLineEdit* edit, const PromptLayout& layout) {
    QFont font = edit->font();
    font.setBold(layout.bold);
    edit->setFont(font);
    // The new limit affects only later typing; text already in the edit is left as it is.
    validators_[std::size_t(tagOf(edit))]->maxLength = layout.maxLength;

    QLabel* measure = main_.form().lblEdLen;
    QFont measureFont = measure->font();
    measureFont.setBold(layout.bold);
    measure->setFont(measureFont);
    // A row of W, the widest common glyph: widthCharacters 17 gives seventeen W.
    measure->setText(QString(layout.widthCharacters, QChar('W')));
    // The label's own size to its caption; it stays where it is, never seen.
    edit->resize(measure->sizeHint().width(), edit->height());
}

}  // namespace kv350
