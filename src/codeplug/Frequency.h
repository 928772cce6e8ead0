// The receive frequency and the synthesizer: the three bands, the baud-rate
// fields, the channel raster and the divider words of the frequency block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "codeplug/CodePlug.h"

namespace kv350 {

// A band as the range combo lists it. Its limits are the numbers in its text:
// characters 0..2 and 4..6, in MHz, both inclusive.
struct Band {
    std::string_view text;
    std::uint8_t multiplier;  // of the synthesizer's reference
    std::int32_t referenceHz;
    std::int32_t stepHz;     // the raster a band pick starts with
    std::uint8_t stepCode;   // ChannelStep of that raster
    std::uint8_t bandCode;   // BandCode
    int baudItem;            // baud item a band pick selects
    std::string_view entry;  // frequency a band pick puts in the edit, in 10 Hz

    constexpr std::string_view lowText() const { return text.substr(0, 3); }
    constexpr std::string_view highText() const { return text.substr(4, 3); }
    constexpr std::int64_t lowHz() const { return mhz(lowText()); }
    constexpr std::int64_t highHz() const { return mhz(highText()); }
    constexpr bool holds(std::int64_t hz) const { return lowHz() <= hz && hz <= highHz(); }

private:
    static constexpr std::int64_t mhz(std::string_view digits) {
        std::int64_t value = 0;
        for (char c : digits) value = value * 10 + (c - '0');
        return value * 1000000;
    }
};

inline constexpr std::array<Band, 3> kBands{{
    {"130-180MHz", 1, 20950000, 6250, 1, 0x80, 1, "15300000"},
    {"400-499MHz", 3, 20950000, 6250, 1, 0x60, 1, "46000000"},
    {"929-932MHz", 5, 12800000, 12500, 3, 0x60, 2, "93101250"},
}};
inline constexpr int kLowBand = 0;  // the only band whose raster the user chooses

// The band that the first frequency digit (byte 912) of a loaded image names.
std::optional<int> bandForFirstDigit(std::uint8_t digit);

// Rasters of the low band, by item of the channel combo ("6.25KHz", "Auto").
struct Raster {
    std::int32_t stepHz;
    std::uint8_t stepCode;
};
inline constexpr std::array<Raster, 2> kLowBandRasters{{{6250, 1}, {1250, 7}}};
// The channel item that shows a stored step code: "6.25KHz" for 6.25 kHz (and
// for the 12.5 kHz of the top band, where the combo is hidden), "Auto" for
// 1.25 kHz; nullopt for the steps the combo has no item for.
std::optional<int> channelItemForStepCode(std::uint8_t code);

// The raster an entry is checked against: in the low band the one the channel
// item picks, in the others the band's own.
Raster rasterOf(int band, int channelItem);
// What the channel label shows for a step: "%0.2fKHz" of the step in kHz.
std::string channelStepText(std::int32_t stepHz);

// Baud items "512 bps", "1200 bps", "2400 bps".
inline constexpr int kBaudItemCount = 3;
inline constexpr std::array<std::string_view, kBaudItemCount> kBaudItemTexts = {
    "512 bps", "1200 bps", "2400 bps"};
inline constexpr std::array<std::string_view, 2> kBandwidthItemTexts = {"NB", "WB"};
void storeBaudRate(CodePlug& plug, int item);  // BaudRate, BaudParamA, BaudParamB
std::optional<int> baudItemForCode(std::uint8_t baudRateCode);

// What the synthesizer derives its words from.
struct PllSettings {
    std::uint8_t multiplier;
    std::int32_t referenceHz;
    std::int32_t stepHz;
};

// The divider N counts steps above the 21.4 MHz offset, so a frequency is on
// the raster when that distance is a whole number of steps.
bool onRaster(std::int64_t frequencyHz, std::int32_t stepHz);

// An entered frequency is checked against the band's limits first, then
// against the raster; the first refusal is the one the user is told.
enum class FrequencyRefusal { None, OutOfBand, OffRaster };
FrequencyRefusal checkFrequency(const Band& band, std::int64_t frequencyHz, std::int32_t stepHz);
// The entry of the frequency edit (10 Hz units) in hertz, held at the 64-bit
// limits so that an entry of any length is out of band rather than wrapped.
std::int64_t hertzOfEntry(std::int64_t tensOfHertz);
// "Frequency setting error(130000000 < = Frequency < =180000000 )": the band's
// limits as its text gives them; shown with the caption "RM-C38".
std::string frequencyRangeMessage(const Band& band);
inline constexpr char kFrequencyRangeCaption[] = "RM-C38";
inline constexpr char kChannelSpacingMessage[] = "Channel Spacing Error!";

// Stores the digits, N and R of a frequency that lies in its band and on its raster.
void storeSynthesizer(CodePlug& plug, std::int64_t frequencyHz, const PllSettings& pll);

// The frequency the stored divider word and `stepHz` describe, in 10 Hz (the
// unit of the edit). 64 bits: a corrupt word times the step overflows 32.
std::int64_t shownFrequencyTens(const CodePlug& plug, std::int32_t stepHz);

}  // namespace kv350
