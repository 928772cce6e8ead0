// Table-file bytes through the loader (the regular-file read and the format's
// rules) and through every decoder the editors' refresh uses on a loaded
// image, in the refresh's order.
//
// Properties: the loader takes the first 1152 bytes exactly when there are
// that many (and, with the model check, "KV350" at 1056); reading the bytes
// from a file gives what decoding them gives; the decoders give what their
// controls can show; and nothing but the refresh's one documented write-back
// (the code of the logo-font item shown, byte 63 bits 0-3) changes the image.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "codeplug/AlertOptions.h"
#include "codeplug/CodePlug.h"
#include "codeplug/DefaultTables.h"
#include "codeplug/Frequency.h"
#include "codeplug/FunctionBits.h"
#include "codeplug/MessageTypes.h"
#include "codeplug/PromptText.h"
#include "codeplug/Records.h"
#include "codeplug/TableFile.h"

namespace kv350::fuzz {
namespace {

// The logo-font item the window shows before the first load: the design's
// "English(Small)". A stored code of no item leaves it showing.
constexpr int kDesignLogoFontItem = 1;

// The refresh of every editor (and of the two dialogs when they open), on the
// Qt-free models the editors call; returns the logo-font code it writes back.
std::uint8_t refreshEditors(const CodePlug& plug) {
    // Band, then ShowFrequency.
    if (const auto band = bandForFirstDigit(plug.get(field::FreqDigits.byteAt(0))))
        FUZZ_CHECK(*band >= 0 && *band < int(kBands.size()));
    std::int32_t stepHz = 0;
    if (const auto step = stepHzForCode(plug.get(field::ChannelStep))) stepHz = *step;
    if (const auto item = channelItemForStepCode(plug.get(field::ChannelStep)))
        FUZZ_CHECK(*item == 0 || *item == 1);
    (void)readPllRWord(plug);
    FUZZ_CHECK(shownFrequencyTens(plug, stepHz) >= 0);
    if (const auto item = baudItemForCode(plug.get(field::BaudRate)))
        FUZZ_CHECK(*item >= 0 && *item < kBaudItemCount);

    for (int k = 0; k < kCapcodeCount; ++k) FUZZ_CHECK(readCapcode(plug, k).value < (1u << 23));
    for (int k = 0; k < kFunctionBitCapcodes; ++k) {
        const FunctionBitSummary summary = functionBitSummary(plug, k);
        for (const std::string* letters :
             {&summary.enable, &summary.priority, &summary.display, &summary.type})
            FUZZ_CHECK(letters->size() == 4);
        if (const auto item = messageTypeItem(plug.get(field::CapMsgType[std::size_t(k)])))
            FUZZ_CHECK(*item >= 0 && *item < kMessageTypeItemCount);
        for (int i = 0; i < 4; ++i)
            if (const auto item = messageTypeItem(plug.get(field::funMsgTypeByte(k, i))))
                FUZZ_CHECK(*item >= 0 && *item < kMessageTypeItemCount);
    }

    // The alert and status page, ending with the prompt options.
    FUZZ_CHECK(seqLockItem(plug) >= 0 && seqLockItem(plug) <= 5);
    FUZZ_CHECK(outOfRangeItem(plug) >= 0 && outOfRangeItem(plug) <= 4);
    for (int level = 0; level < 3; ++level)
        if (const auto item = batteryItem(plug, level))
            FUZZ_CHECK(*item >= 0 && *item < int(BatteryTable.size()));
    (void)contrastPreviewGrey(plug.get(field::ContrastLevel));
    if (const auto item = promptLanguageItemOfCode(plug.get(field::PromptLanguage)))
        FUZZ_CHECK(*item >= 0 && *item < kPromptLanguageCount);
    const auto logoItem = itemOfCode(kLogoFontCodes, plug.get(field::LogoFont));
    const std::uint8_t logoFontShown =
        kLogoFontCodes[std::size_t(logoItem.value_or(kDesignLogoFontItem))];

    // Pager menu, manual password.
    std::array<std::uint8_t, kMenuItemCount> menuList{};
    for (std::size_t j = 0; j < menuList.size(); ++j) menuList[j] = plug.get(field::MenuEnabled[j]);
    (void)unpackMenuList(menuList);
    if (const auto item = itemOfCode(kMenuAlertToneCodes, plug.get(field::MenuAlertTone)))
        FUZZ_CHECK(*item >= 0 && *item < int(kMenuAlertToneCodes.size()));
    const std::string password = manualPasswordText(plug);
    FUZZ_CHECK(password.size() >= 4 && password.size() <= 12);

    // The prompts: every byte shows as a character and stores back as itself.
    for (int k = 0; k < kPromptCount; ++k) {
        const std::string shown = shownPromptBytes(plug, k);
        FUZZ_CHECK(shown.size() <= std::size_t(kPromptMaxIndent + kPromptTextSize));
        const std::u16string text = pagerTextOfBytes(shown);
        FUZZ_CHECK(text.size() == shown.size());
        FUZZ_CHECK(pagerBytesOfText(text) == shown);
    }

    // The message-type grid and its dialog.
    (void)pgAlertCellText(plug.get(field::PgAlertLen));
    (void)pgMemoryCellText(plug.get(field::PgMemory));
    for (int k = 0; k < kMailDropCount; ++k) {
        const auto r = std::size_t(k);
        (void)mdAlertCellText(plug.get(field::MdAlertOn[r]) == 1, plug.get(field::MdAlertLen[r]));
        (void)mdHistoryCellText(plug.get(field::MdHistory[r]));
        (void)mdMemoryCellText(plug.get(field::MdMemory[r]));
        if (const auto item = mdAlertItem(plug, k)) FUZZ_CHECK(*item >= 0 && *item <= 3);
    }
    FUZZ_CHECK(historyTotal(plug) >= 0 && memoryTotal(plug) >= 0);

    // The serial number, last.
    const std::string serial = serialDisplayText(readSerialRecord(plug));
    FUZZ_CHECK(serial.size() <= std::size_t(kSerialTextSize));
    return logoFontShown;
}

// The bytes as a regular file, without touching a disk: a memory file named
// by its descriptor.
class MemoryFile {
public:
    MemoryFile() : fd_(::memfd_create("table", MFD_CLOEXEC)) { FUZZ_CHECK(fd_ >= 0); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    void hold(const std::uint8_t* data, std::size_t size) {
        FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
        FUZZ_CHECK(size == 0 || ::pwrite(fd_, data, size, 0) == ssize_t(size));
    }

private:
    int fd_;
};

}  // namespace
}  // namespace kv350::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv350;
    using namespace kv350::fuzz;
    static MemoryFile file;
    const std::span<const std::uint8_t> bytes(data, size);

    for (const bool checkModel : {true, false}) {
        const TableReadResult decoded = decodeTableFile(bytes, checkModel);
        if (size < kCodePlugSize) {
            FUZZ_CHECK(decoded.status == TableReadStatus::TooShort);
            continue;
        }
        const bool kv350 = std::memcmp(data + field::ModelName.offset, kModelWord, 5) == 0;
        FUZZ_CHECK(decoded.status ==
                   (checkModel && !kv350 ? TableReadStatus::NotKv350 : TableReadStatus::Ok));
        if (decoded.status == TableReadStatus::Ok)
            FUZZ_CHECK(std::memcmp(decoded.image.data(), data, kCodePlugSize) == 0);
    }
    file.hold(data, size);
    const TableReadResult read = readTableFile(file.path(), false);
    const TableReadResult decoded = decodeTableFile(bytes, false);
    FUZZ_CHECK(read.status == decoded.status);
    FUZZ_CHECK(read.image == decoded.image);
    if (read.status != TableReadStatus::Ok) return 0;

    // The start-up load: the image as it stands, then the refresh.
    CodePlug plug;
    plug.replaceAll(read.image);
    const std::uint8_t logoFont = refreshEditors(plug);
    plug.set(field::LogoFont, logoFont);
    for (std::size_t i = 0; i < kCodePlugSize; ++i) {
        if (i == field::LogoFont.offset)
            FUZZ_CHECK((plug[i] & 0xF0) == (read.image[i] & 0xF0));
        else
            FUZZ_CHECK(plug[i] == read.image[i]);
    }
    // A second refresh finds nothing more to write back.
    FUZZ_CHECK(refreshEditors(plug) == plug.get(field::LogoFont));
    return 0;
}
