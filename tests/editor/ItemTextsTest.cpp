// The items of the forms' combo boxes are the texts the code plug's models
// name values by (the readable text format writes them): both must list the
// same texts in the same order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <span>
#include <string_view>

#include "codeplug/AlertOptions.h"
#include "codeplug/Frequency.h"
#include "codeplug/FunctionBits.h"
#include "codeplug/MessageTypes.h"
#include "codeplug/PromptText.h"
#include "ui_Frmalertset.h"
#include "ui_Frmfunbitset.h"
#include "ui_Frmmain.h"

namespace kv350 {
namespace {

// Returns the combo's items in order; a missing combo gives a single entry naming it, so the
// comparison fails with a readable message instead of a null dereference.
std::vector<std::string> itemsOf(const QWidget& form, const char* name) {
    const auto* combo = form.findChild<QComboBox*>(name);
    if (!combo) return {"no combo box " + std::string(name)};
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
}

// Copies the views into strings so they compare directly with what itemsOf returns.
std::vector<std::string> textsOf(std::span<const std::string_view> texts) {
    return {texts.begin(), texts.end()};
}

TEST(ItemTexts, TheFormsListTheModelsTexts) {
    // The forms are built from their generated setup code alone, so only the items and captions
    // set in the form files are checked, not anything window code adds later.
    QMainWindow main;
    Ui::TfmMain mainUi;
    mainUi.setupUi(&main);
    QDialog alertSet;
    Ui::TfmAlertSet alertSetUi;
    alertSetUi.setupUi(&alertSet);
    QDialog funBitSet;
    Ui::TfmFunBitSet funBitSetUi;
    funBitSetUi.setupUi(&funBitSet);

    std::vector<std::string> bands;
    for (const Band& band : kBands) bands.emplace_back(band.text);
    // The function-bit dialog's display combo lists only the first kFunDisplayItemCount of the
    // display texts.
    const std::span<const std::string_view> funDisplay(kDisplayItemTexts.data(),
                                                       kFunDisplayItemCount);

    // For numbered families such as cboCapMsgDisp two members are compared, numbers 0 and 3; the
    // others are not checked here.
    const std::pair<const char*, std::vector<std::string>> mainCombos[] = {
        {"cboFreqRange", bands},
        {"cboBaudRate", textsOf(kBaudItemTexts)},
        {"cboBandwidth", textsOf(kBandwidthItemTexts)},
        {"cboCapMsgDisp0", textsOf(kDisplayItemTexts)},
        {"cboCapMsgDisp3", textsOf(kDisplayItemTexts)},
        {"cboCapMsgType0", textsOf(kMessageTypeItemTexts)},
        {"cboCapMsgType3", textsOf(kMessageTypeItemTexts)},
        {"cboSeqLock", textsOf(kSeqLockItemTexts)},
        {"cboRemCapTM", textsOf(kReminderGapItemTexts)},
        {"cboOutOfRange", textsOf(kOutOfRangeItemTexts)},
        {"cboReadTimeout", textsOf(kReadTimeoutItemTexts)},
        {"cboPagDisp", textsOf(kPagingDisplayItemTexts)},
        {"cboPolarity", textsOf(kPolarityItemTexts)},
        {"cboBatLev0", textsOf(kBatteryItemTexts)},
        {"cboBatLev2", textsOf(kBatteryItemTexts)},
        {"cboMenuAlert", textsOf(kMenuAlertToneItemTexts)},
        {"cboPromptLangType", textsOf(kPromptLanguageItemTexts)},
        {"cboLogoFont", textsOf(kLogoFontItemTexts)},
        {"cboDateDisp", textsOf(kDateDisplayItemTexts)},
    };
    // The name goes into the failure message, since several combos share one text list.
    for (const auto& [name, texts] : mainCombos) EXPECT_EQ(itemsOf(main, name), texts) << name;

    const std::pair<const char*, std::vector<std::string>> alertSetCombos[] = {
        {"cboPGAlertLen", textsOf(kPgAlertLenItemTexts)},
        {"cboPGMemory", textsOf(kPgMemoryItemTexts)},
        {"cboMDAlertLen0", textsOf(kMdAlertLenItemTexts)},
        {"cboMDAlertLen13", textsOf(kMdAlertLenItemTexts)},
        {"cboMDMemory0", textsOf(kMdMemoryItemTexts)},
        {"cboMDMemory13", textsOf(kMdMemoryItemTexts)},
    };
    for (const auto& [name, texts] : alertSetCombos)
        EXPECT_EQ(itemsOf(alertSet, name), texts) << name;

    EXPECT_EQ(itemsOf(funBitSet, "cboFunMsgDisp0"), textsOf(funDisplay));
    EXPECT_EQ(itemsOf(funBitSet, "cboFunMsgType3"), textsOf(kMessageTypeItemTexts));

    // Check boxes chkMenu0, chkMenu1 and on must exist for every menu caption; the caption is read
    // through the text property, so the check holds whatever button type the box is.
    for (std::size_t j = 0; j < kMenuItemCaptions.size(); ++j) {
        const auto* box = main.findChild<QWidget*>("chkMenu" + QString::number(j));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->property("text").toString().toStdString(), kMenuItemCaptions[j]);
    }
    // The same rule for the chkSC boxes, one for each variant text, in the order of
    // kScVariantTexts.
    for (std::size_t i = 0; i < kScVariantTexts.size(); ++i) {
        const auto* box = main.findChild<QWidget*>("chkSC" + QString::number(i));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->property("text").toString().toStdString(), kScVariantTexts[i]);
    }
}

}  // namespace
}  // namespace kv350
