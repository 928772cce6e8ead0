/*
 * Converts the band, raster and baud combo items to the codes stored in the code plug and back. It
 * also checks an entered frequency and writes or reads the synthesizer words. An entry in 10 Hz
 * units goes through hertzOfEntry, then checkFrequency against the step that rasterOf picks, and
 * only then into storeSynthesizer. shownFrequencyTens goes the other way, from the stored divider
 * word to the edit's unit.
 */
#include "codeplug/Frequency.h"

#include <cstdio>
#include <limits>

#include "codeplug/Records.h"

namespace kv350 {

// The first digit of each band's frequencies picks the band: 1 gives band 0 (130-180), 3 or 4
// gives band 1 (400-499), 9 gives band 2 (929-932); any other digit gives nothing.
std::optional<int> bandForFirstDigit(std::uint8_t digit) {
    switch (digit) {
        case 1:
            return 0;
        case 3:
        case 4:
            return 1;
        case 9:
            return 2;
        default:
            return std::nullopt;
    }
}

// Codes 1 and 3 both show item 0, code 7 shows "Auto".
std::optional<int> channelItemForStepCode(std::uint8_t code) {
    switch (code) {
        case 1:
        case 3:
            return 0;
        case 7:
            return 1;
        default:
            return std::nullopt;
    }
}

Raster rasterOf(int band, int channelItem) {
    // In the low band, item 1 gives the 1.25 kHz raster and any other item gives 6.25 kHz; other
    // bands ignore the item. `band` indexes kBands unchecked, so it must be 0..2.
    if (band == kLowBand) return kLowBandRasters[channelItem == 1 ? 1 : 0];
    const Band& b = kBands[std::size_t(band)];
    return {b.stepHz, b.stepCode};
}

std::string channelStepText(std::int32_t stepHz) {
    char text[32];
    // 6250 gives "6.25KHz", 12500 gives "12.50KHz".
    std::snprintf(text, sizeof text, "%0.2fKHz", stepHz * 0.001);
    return text;
}

void storeBaudRate(CodePlug& plug, int item) {
    struct BaudFields {
        std::uint8_t rateCode, paramA, paramB;
    };
    // Indexed by `item` without a check, so item must be 0..2; the rateCode column is what
    // baudItemForCode maps back to the same item.
    static constexpr BaudFields kByItem[kBaudItemCount] = {{2, 1, 7}, {3, 2, 17}, {1, 5, 31}};
    const BaudFields& f = kByItem[item];
    plug.set(field::BaudRate, f.rateCode);
    plug.set(field::BaudParamA, f.paramA);
    plug.set(field::BaudParamB, f.paramB);
}

std::optional<int> baudItemForCode(std::uint8_t baudRateCode) {
    switch (baudRateCode) {
        case 2:
            return 0;
        case 3:
            return 1;
        case 1:
            return 2;
        default:
            return std::nullopt;
    }
}

bool onRaster(std::int64_t frequencyHz, std::int32_t stepHz) {
    // A step of zero or less counts as off the raster, so the modulo never divides by zero.
    return stepHz > 0 && (frequencyHz - kPllOffsetHz) % stepHz == 0;
}

FrequencyRefusal checkFrequency(const Band& band, std::int64_t frequencyHz, std::int32_t stepHz) {
    if (!band.holds(frequencyHz)) return FrequencyRefusal::OutOfBand;
    if (!onRaster(frequencyHz, stepHz)) return FrequencyRefusal::OffRaster;
    return FrequencyRefusal::None;
}

std::int64_t hertzOfEntry(std::int64_t tensOfHertz) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // Clamping before the multiply keeps it from overflowing; kMax lies above every band's upper
    // limit, so checkFrequency answers OutOfBand.
    if (tensOfHertz > kMax / 10) return kMax;
    if (tensOfHertz < kMin / 10) return kMin;
    return tensOfHertz * 10;
}

std::string frequencyRangeMessage(const Band& band) {
    // Appending six zeros to the three MHz digits writes the limits in hertz.
    return "Frequency setting error(" + std::string(band.lowText()) +
           "000000 < = Frequency < =" + std::string(band.highText()) + "000000 )";
}

void storeSynthesizer(CodePlug& plug, std::int64_t frequencyHz, const PllSettings& pll) {
    writeFreqDigits(plug, frequencyHz / 10);
    // N is the whole number of steps above the offset; it is exact only for a frequency that
    // passed onRaster.
    writePllNWord(plug, std::uint32_t((frequencyHz - kPllOffsetHz) / pll.stepHz));
    // Worked in 64 bits: band 0 gives 1 * 20950000 / 6250 = 3352, band 2 gives 5 * 12800000 /
    // 12500 = 5120.
    writePllRWord(plug, std::uint32_t(std::int64_t{pll.multiplier} * pll.referenceHz / pll.stepHz));
}

std::int64_t shownFrequencyTens(const CodePlug& plug, std::int32_t stepHz) {
    // The stored word is halved before it is scaled, and integer division drops an odd low bit.
    // For example, word 2000 at 6250 Hz gives 1000 * 6250 = 6250000 Hz above the offset, divided
    // by 10 with the offset added.
    return (std::int64_t{readPllNWord(plug)} / 2 * stepHz + kPllOffsetHz) / 10;
}

}  // namespace kv350
