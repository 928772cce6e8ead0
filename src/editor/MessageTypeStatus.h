// The group "Message Type Status( PG:Personal && Group   M:Mail Drop )" of the
// "Frequency & Capcode" page: the read-only grid of alert length, history and
// memory per message type, and the button that opens the dialog editing them.
#pragma once

namespace kv350 {

class TfmMain;

class MessageTypeStatus {
public:
    explicit MessageTypeStatus(TfmMain& main);

    // Shows the dialog modally, then the grid again.
    void btnMsgStatusSetClick();
    // Refresh step 11; the PG history cell keeps its fixed " 15".
    void RefreshMessageTypeStatus();

private:
    TfmMain& main_;
};

}  // namespace kv350
