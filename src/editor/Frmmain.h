// The main window: menus, the three tab pages, the serial-number group, the
// status bar with its progress bar, the control arrays the editors index, the
// proportional scaling on resize, the refresh of every editor after the image
// was replaced as a whole, and the table-file commands of the File menu.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "codeplug/CodePlug.h"
#include "codeplug/TableFile.h"
#include "link/CommPort.h"
#include "link/ConnectionView.h"
#include "link/ConnectionWatch.h"
#include "link/PagerLink.h"
#include "programming/Operations.h"
#include "toolkit/ControlArrays.h"

namespace Ui {
class TfmMain;
}

namespace kv350 {

class TfmAbout;
class CapcodeEditor;
class OperationsView;
class SerialNumberField;
class FrequencyEditor;
class TfmFunBitSet;
class AlertStatusEditor;
class MessageTypeStatus;
class PromptEditor;
class TfmAlertSet;

class TfmMain : public QMainWindow, public ConnectionView {
    Q_OBJECT
public:
    // The window works on `plug` and `port`, the one code plug and the one
    // serial port of the run; the connection watch lists the serial devices
    // under `sysfsRoot`. The start-up directory holds default.tbl and is where
    // the file dialogs open.
    TfmMain(CodePlug& plug, TCommPort& port, std::filesystem::path sysfsRoot,
            std::filesystem::path startupDirectory, QWidget* parent = nullptr);
    ~TfmMain() override;

    Ui::TfmMain& form() { return *ui_; }
    CodePlug& plug() { return plug_; }
    TCommPort& commPort() { return port_; }
    PagerLink& pagerLink() { return link_; }
    ConnectionWatch& watch() { return watch_; }
    TableFiles& tableFiles() { return files_; }
    // The dialogs and the About box are built when first asked for: most
    // sessions never open them, and each costs memory the idle window does not need.
    TfmAbout& aboutBox();
    // The editors of the page "Frequency & Capcode" and the function-bit dialog.
    FrequencyEditor& frequency() { return *frequency_; }
    CapcodeEditor& capcodes() { return *capcodes_; }
    TfmFunBitSet& funBitDialog();
    // The editors of the page "Alert & Status", the message-type grid with its
    // dialog, and the prompts (logo and the page "Prompts Edit").
    AlertStatusEditor& alertStatus() { return *alertStatus_; }
    MessageTypeStatus& messageTypeStatus() { return *messageTypeStatus_; }
    TfmAlertSet& alertSetDialog();
    PromptEditor& prompts() { return *prompts_; }
    ProgrammingOperations& operations() { return *operations_; }
    SerialNumberField& serialNumber() { return *serialNumber_; }

    static inline const QString kBaseCaption = QStringLiteral("KV350 V1.1.0");
    // The window's outer size at design, its frame included.
    static constexpr int kDesignWidth = 762;
    static constexpr int kDesignHeight = 698;

    // Control arrays, indexed by each control's Tag.
    toolkit::ControlArray<QLineEdit> edtCap{"edtCap", 8};
    toolkit::ControlArray<QCheckBox> chkCapON{"chkCapON", 8};
    toolkit::ControlArray<QLabel> lblCapFBEn{"lblCapFBEn", 4};
    toolkit::ControlArray<QLabel> lblCapFBPri{"lblCapFBPri", 4};
    toolkit::ControlArray<QLabel> lblFBMsgDisp{"lblFBMsgDisp", 4};
    toolkit::ControlArray<QLabel> lblFBMsgType{"lblFBMsgType", 4};
    toolkit::ControlArray<QCheckBox> chkCapPri{"chkCapPri", 4};
    toolkit::ControlArray<QComboBox> cboCapMsgDisp{"cboCapMsgDisp", 4};
    toolkit::ControlArray<QComboBox> cboCapMsgType{"cboCapMsgType", 4};
    toolkit::ControlArray<QLabel> lblPGMDAlertLen{"lblPGMDAlertLen", 15};
    toolkit::ControlArray<QLabel> lblPGMDHistory{"lblPGMDHistory", 15};
    toolkit::ControlArray<QLabel> lblPGMDMemory{"lblPGMDMemory", 15};
    toolkit::ControlArray<QLineEdit> edtPrompt{"edtPrompt", 31};
    toolkit::ControlArray<QCheckBox> chkMenu{"chkMenu", 7};
    toolkit::ControlArray<QComboBox> cboBatLev{"cboBatLev", 3};
    toolkit::ControlArray<QPushButton> btnFunBit{"btnFunBit", 4};
    toolkit::ControlArray<QCheckBox> chkSC{"chkSC", 3};

    QProgressBar* PB1 = nullptr;
    QTimer Timer1;

    void BuildControlArrays();
    void CaptureLayout();
    void ScaleLayout();
    void RefreshEditors();
    void FormMouseMove();

    // File menu.
    void mnuOpenClick();
    void mnuSaveClick();
    void mnuSaveAsClick();
    void mnuExitClick();
    void LoadDefaultFile();
    // Help menu.
    void mnuAboutClick();
    // Pager menu.
    void mnuReadClick();
    void mnuWriteClick();
    void mnuVerfyClick();

    // Status bar: panel 0 the connection state, panel 1 PB1, panel 2 the text
    // of the operation under way.
    void setOperationText(const QString& text);
    bool pagerMenuEnabled() const;
    QString connectionText() const;
    QString connectionToolTip() const;
    Rgb connectionColour() const { return connectionColour_; }

    // The connection watch's view of the window.
    void setConnectionText(const std::string& text) override;
    void setConnectionColour(Rgb colour) override;
    void setConnectionToolTip(const std::string& text) override;
    // Panel 2 shows the hint while no operation has put its own text there.
    void setPermissionHint(const std::string& text) override;
    void setPagerMenuEnabled(bool enabled) override;
    void setTimer1Enabled(bool enabled) override;

    // The layout snapshot taken at creation, for tests and the prompt layout.
    struct LayoutSlot {
        QWidget* control;
        QRect geometry;
        std::optional<int> fontPointSize;
    };
    const std::vector<LayoutSlot>& layoutSnapshot() const { return layout_; }
    // The status bar's height and font at design.
    struct StatusBarSlot {
        int height = 0;
        std::optional<int> fontPointSize;
    };
    const StatusBarSlot& statusBarSnapshot() const { return statusBarDesign_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createOperations();
    void FormShow();
    void FormResize();
    void StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect);
    void placeProgressBar();
    void connectMenus();
    void watchMouseMoves();
    void replaceImage(const Image& image);
    void setTitleShownPath(const std::string& shownPath);
    bool writeTableFileTo(const std::filesystem::path& target);
    bool isVisualControl(const QWidget* widget) const;

    std::unique_ptr<Ui::TfmMain> ui_;
    CodePlug& plug_;
    TCommPort& port_;
    PagerLink link_;
    ConnectionWatch watch_;
    TableFiles files_;
    std::unique_ptr<TfmAbout> fmAbout_;
    std::unique_ptr<OperationsView> operationsView_;
    std::unique_ptr<ProgrammingOperations> operations_;
    std::unique_ptr<SerialNumberField> serialNumber_;
    std::unique_ptr<FrequencyEditor> frequency_;
    std::unique_ptr<CapcodeEditor> capcodes_;
    std::unique_ptr<TfmFunBitSet> fmFunBitSet_;
    std::unique_ptr<PromptEditor> prompts_;
    std::unique_ptr<AlertStatusEditor> alertStatus_;
    std::unique_ptr<TfmAlertSet> fmAlertSet_;
    std::unique_ptr<MessageTypeStatus> messageTypeStatus_;

    int baseWidth_ = kDesignWidth;
    int baseHeight_ = kDesignHeight;
    std::vector<LayoutSlot> layout_;
    StatusBarSlot statusBarDesign_;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool shown_ = false;
    Rgb connectionColour_ = kDisconnectedColour;
    // The permission hint while panel 2 shows it.
    QString permissionHint_;
};

}  // namespace kv350
