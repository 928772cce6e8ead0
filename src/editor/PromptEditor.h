// The power-up logo and the thirty prompts: the "Prompts" group of the
// "Alert & Status" page (logo edit, prompt language, logo font, date display and
// three alignment buttons) and the whole "Prompts Edit" page.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>

#include "codeplug/Fields.h"
#include "codeplug/PromptText.h"

class QLineEdit;

namespace kv350 {

class TfmMain;
class PromptEntryValidator;

class PromptEditor {
public:
    // Binds the handlers to the controls of the main window.
    explicit PromptEditor(TfmMain& main);

    // The tag of the prompt edit entered last (0..30), or -1 for none; the
    // alignment buttons work on it.
    int CurrentPrompt = 0;

    void edtPrompt1Enter(QLineEdit* sender);
    // Stores the edit's text into its record, or refuses it with a message and
    // puts the focus back.
    void edtPrompt0Exit(QLineEdit* sender);
    void btnPromptRClick();
    void btnPromptCClick();
    void btnPromptLClick();
    // Resets every record to the built-in texts of the language shown.
    void btnUndoClick();
    void cboPromptLangTypeClick();
    void cboLogoFontClick();
    void cboDateDispClick();

    // Shows every record in its edit; stores nothing.
    void RefreshPrompts();
    // The last three steps of the alert page's refresh: language, logo font
    // (which writes the code of the item shown back) and date display.
    void RefreshPromptOptions();
    // Fonts, lengths, widths and hints of the prompt edits for the language
    // shown and the current font size.
    void LayoutPromptEdits();

    // The most characters the user may type into a prompt edit. A longer text
    // set from the image is shown whole.
    int maxLengthOf(const QLineEdit* edit) const;

    // The edit's text as the pager's bytes, or nothing if a character has none.
    static std::optional<std::string> pagerBytesOf(const QString& text);
    static QString textOfPagerBytes(const std::string& bytes);

private:
    void alignCurrentPrompt(PromptAlignment alignment);
    void applyLayout(QLineEdit* edit, const PromptLayout& layout);
    void showText(QLineEdit* edit, const QString& text);
    void matchMeasureToLogoFontSize();

    TfmMain& main_;
    std::array<PromptEntryValidator*, kPromptCount> validators_{};
};

}  // namespace kv350
