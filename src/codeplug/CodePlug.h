// The code plug: the one in-memory copy of the pager's 1152 configuration bytes
// (byte i = pager address i), with the bit-field primitives every editor uses.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "codeplug/Fields.h"

namespace kv350 {

using Image = std::array<std::uint8_t, kCodePlugSize>;

class CodePlug {
public:
    // Starts with the built-in default image.
    CodePlug();

    // The `width` bits of byte `offset` from bit `shift` up, moved down to bit 0.
    std::uint8_t ReadBits(std::size_t offset, unsigned shift, unsigned width) const;
    // Replaces those bits with `value`; the other bits of the byte stay.
    void WriteBits(std::size_t offset, unsigned shift, std::uint8_t value, unsigned width);

    // A bit field or a one-byte field.
    std::uint8_t get(const Field& f) const;
    void set(const Field& f, std::uint8_t value);

    std::uint8_t& operator[](std::size_t i) { return image_[i]; }
    std::uint8_t operator[](std::size_t i) const { return image_[i]; }

    std::span<std::uint8_t> range(const Field& f) { return {image_.data() + f.offset, f.length}; }
    std::span<const std::uint8_t> range(const Field& f) const {
        return {image_.data() + f.offset, f.length};
    }

    const Image& image() const { return image_; }
    std::uint8_t* data() { return image_.data(); }
    void replaceAll(const Image& image) { image_ = image; }

    // Puts "KV350" into ModelStamp and ModelName and "V1.1.0" into VersionStamp,
    // without terminators; nothing else changes.
    void StampIdentity();

private:
    Image image_;
};

inline constexpr char kModelWord[] = "KV350";   // 5 bytes on the pager, no terminator
inline constexpr char kVersionText[] = "V1.1.0";  // 6 bytes

}  // namespace kv350
