// The serial-number field above the tab pages: shows the serial number of the
// code plug and, while a board is connected, takes a scanned one: a fast entry
// of 12 characters or more (the closing Enter within 250 ms of the second
// keystroke) is stored with its checksum and written to the pager at once.
#pragma once

#include <QLineEdit>
#include <cstdint>

#include "codeplug/Records.h"

namespace kv350 {

class TfmMain;

class SerialNumberField {
public:
    static constexpr int kMinimumLength = kSerialMinTextSize;
    static constexpr std::uint32_t kFastEntryMs = 250;

    explicit SerialNumberField(TfmMain& window);

    void ShowSerialNumber();
    void edtSerialNoEnter();
    // Returns true when the key is swallowed.
    bool edtSerialNoKeyDown(int key);
    bool edtSerialNoKeyPress(QChar character);
    // After a quick write: the focus in the field, emptied for the next scan.
    void readyForNextScan();

    std::uint32_t EntryStartTime = 0;

private:
    QString trimmedText() const;

    TfmMain& window_;
    QLineEdit* edit_;
};

}  // namespace kv350
