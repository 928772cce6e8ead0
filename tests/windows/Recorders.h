// What the connection watch and the programming operations show, recorded
// for the Windows suites.
#pragma once

#include <string>
#include <vector>

#include "link/ConnectionView.h"
#include "programming/ProgrammingView.h"

namespace kv350::test {

// Stands in for the connection view in tests: each setter keeps only the latest value in a public
// field, which the test reads after driving the code.
class ConnectionRecorder : public ConnectionView {
public:
    void setConnectionText(const std::string& t) override { text = t; }
    void setConnectionColour(Rgb c) override { colour = c; }
    void setConnectionToolTip(const std::string& t) override { toolTip = t; }
    void setPagerMenuEnabled(bool enabled) override { menuEnabled = enabled; }
    void setTimer1Enabled(bool enabled) override { timerEnabled = enabled; }

    std::string text;
    Rgb colour{1, 2, 3};  // neither of the two colours until one is set
    std::string toolTip;
    bool menuEnabled = true;  // the opposite of what start() sets
    bool timerEnabled = false;
};

// Stands in for the programming view: calls a test does not check are accepted and dropped, so
// setProgressMaximum puts no bound on progress.
class OperationsRecorder : public ProgrammingView {
public:
    void setOperationText(const std::string& t) override { operationText = t; }
    void setProgressMaximum(int) override {}
    void setProgress(int position) override { progress = position; }
    // Adds to whatever setProgress last stored, so progress reads as that position plus the steps
    // taken since.
    void stepProgress() override { ++progress; }
    // Unlike the text fields, this keeps every message in order, duplicates included.
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void setWindowEnabled(bool enabled) override { windowEnabled = enabled; }
    void processEvents() override {}
    void setFirmwareText(const std::string& t) override { firmwareText = t; }
    void setSerialNumberText(const std::string&) override {}
    void selectRangeFromImage() override {}
    void checkScBox(int) override {}
    void refreshEditors() override {}
    void autoIncreaseCapcodes() override {}
    void focusSerialNumberField() override {}

    std::vector<std::string> messages;
    std::string operationText;
    std::string firmwareText;
    int progress = 0;
    // Starts true, so finding it false means setWindowEnabled(false) was the last such call.
    bool windowEnabled = true;
};

}  // namespace kv350::test
