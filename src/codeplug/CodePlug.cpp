/*
 * Keeps the pager image as a plain byte array seeded from the default image. get and set send each
 * Field to the bit primitives when it is narrower than a byte, and to a whole-byte access at its
 * offset otherwise.
 */
#include "codeplug/CodePlug.h"

#include <algorithm>
#include <cstring>

#include "codeplug/DefaultTables.h"

namespace kv350 {

CodePlug::CodePlug() : image_(DefaultImage()) {}

std::uint8_t CodePlug::ReadBits(std::size_t offset, unsigned shift, unsigned width) const {
    // Width 2 gives ~0xFC = 0x03, so byte 0x0E read from shift 0 yields 2. Width 8 shifts every
    // bit out and the mask becomes 0xFF.
    const std::uint8_t mask = std::uint8_t(~std::uint8_t(0xFFu << width));
    return std::uint8_t((image_[offset] >> shift) & mask);
}

void CodePlug::WriteBits(std::size_t offset, unsigned shift, std::uint8_t value, unsigned width) {
    // The field's bits are cleared before the shifted value is OR-ed in; shift 6, width 2 clears
    // mask 0xC0.
    const unsigned m = ((1u << width) - 1u) << shift;
    image_[offset] = std::uint8_t(image_[offset] & ~m);
    image_[offset] = std::uint8_t(image_[offset] | ((unsigned{value} << shift) & 0xFFu));
}

std::uint8_t CodePlug::get(const Field& f) const {
    return f.isBits() ? ReadBits(f.offset, f.shift, f.width) : image_[f.offset];
}

void CodePlug::set(const Field& f, std::uint8_t value) {
    if (f.isBits())
        WriteBits(f.offset, f.shift, value, f.width);
    else
        image_[f.offset] = value;
}

void CodePlug::StampIdentity() {
    // Copies only the letters of the terminated constants, so no zero byte lands in the image.
    std::memcpy(&image_[field::ModelStamp.offset], kModelWord, 5);
    std::memcpy(&image_[field::VersionStamp.offset], kVersionText, 6);
    std::memcpy(&image_[field::ModelName.offset], kModelWord, 5);
}

}  // namespace kv350
