// The far end of the serial line in the fuzz targets, behind the scripted twin
// of platform/SerialDevice (ScriptedSerialDevice.cpp): each request the program
// writes goes to `answer`, which queues the bytes the program then reads. A
// read never waits: what is queued is all there is. Faults: the device refuses
// to open, or goes away (EIO) after a number of calls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

namespace kv350::fuzz {

struct ScriptedLine {
    std::function<void(std::span<const std::uint8_t> request, std::deque<std::uint8_t>& reply)>
        answer;
    std::deque<std::uint8_t> received;  // queued for the program
    std::vector<std::vector<std::uint8_t>> requests;
    int openError = 0;         // errno of the next opens; 0: they succeed
    int callsBeforeLoss = -1;  // device calls left before every call fails with EIO; -1: never
    bool lost = false;

    // A fresh line for the next input.
    void reset() { *this = ScriptedLine{}; }
    // Counts a call; true when the device is gone by now.
    bool gone() {
        if (callsBeforeLoss == 0) lost = true;
        if (callsBeforeLoss > 0) --callsBeforeLoss;
        return lost;
    }
};

// The one line of the process.
ScriptedLine& scriptedLine();

}  // namespace kv350::fuzz
