// What the connection watch needs from the window: the text, colour and
// tooltip of status panel 0, the Pager menu, and Timer1. The main window
// implements it; tests record it.
#pragma once

#include <cstdint>
#include <string>

namespace kv350 {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

inline constexpr char kConnectText[] = " The Programmed Board Connect !";
inline constexpr char kDisconnectText[] = " The Programmed Board Disconnect !";
inline constexpr Rgb kConnectedColour{0x00, 0x00, 0x94};     // dark blue
inline constexpr Rgb kDisconnectedColour{0xFF, 0x00, 0x00};  // red

// Panel 0 is painted dark blue while a board answers and red otherwise.
constexpr Rgb connectionColour(bool boardConnected) {
    return boardConnected ? kConnectedColour : kDisconnectedColour;
}

class ConnectionView {
public:
    virtual ~ConnectionView() = default;

    // Text of status panel 0.
    virtual void setConnectionText(const std::string& text) = 0;
    // The status bar's font colour, which panel 0 is drawn in.
    virtual void setConnectionColour(Rgb colour) = 0;
    // Tooltip of status panel 0; empty removes it.
    virtual void setConnectionToolTip(const std::string& text) = 0;
    // Why the adapter cannot be used, shown without hovering where the view
    // has room for it; empty withdraws it. A view without such a place keeps
    // the tooltip alone.
    virtual void setPermissionHint(const std::string& text) { static_cast<void>(text); }
    // The whole Pager menu (Read, Write, Verfy).
    virtual void setPagerMenuEnabled(bool enabled) = 0;
    // Timer1, which calls ConnectionWatch::Timer1Timer every kTimer1IntervalMs.
    virtual void setTimer1Enabled(bool enabled) = 0;
};

}  // namespace kv350
