#include "editor/Frmmain.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <cmath>

#include "editor/AlertStatusEditor.h"
#include "editor/CapcodeEditor.h"
#include "editor/FrequencyEditor.h"
#include "editor/Frmabout.h"
#include "editor/Frmalertset.h"
#include "editor/Frmfunbitset.h"
#include "editor/MessageTypeStatus.h"
#include "editor/OperationsView.h"
#include "editor/PromptEditor.h"
#include "editor/SerialNumberField.h"
#include "toolkit/FileDialog.h"
#include "toolkit/MenuShortcuts.h"
#include "toolkit/MessageBox.h"
#include "toolkit/PanelStatusBar.h"
#include "toolkit/WindowPlacement.h"
#include "ui_Frmmain.h"

namespace kv350 {
namespace fs = std::filesystem;
using toolkit::MessageButtons;
using toolkit::MessageIcon;
using toolkit::MessageResult;

namespace {

const QString kTableFilter = QStringLiteral("Table files (*.tbl)");
const QString kTableSuffix = QStringLiteral("tbl");

// Paths cross between Qt and the file system in UTF-16: on Windows a path's
// std::string is in the ANSI code page, which cannot spell every file name
// (and is no UTF-8 for QString::fromStdString).
QString nativePath(const fs::path& path) {
    return QDir::toNativeSeparators(QString::fromStdU16String(path.u16string()));
}

fs::path pathOf(const QString& chosen) {
    return fs::path(chosen.toStdU16String());
}

}  // namespace

TfmMain::TfmMain(CodePlug& plug, TCommPort& port, fs::path sysfsRoot, fs::path startupDirectory,
                 QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::TfmMain>()),
      plug_(plug),
      port_(port),
      link_(port),
      watch_(port, link_, *this, std::move(sysfsRoot)),
      files_(std::move(startupDirectory)) {
    ui_->setupUi(this);
    FormCreate();
    messageTypeStatus_ = std::make_unique<MessageTypeStatus>(*this);
    // Centred, at the design size counted with the frame that the window
    // manager draws around the window.
    (new toolkit::StartPlacement(this, QSize(kDesignWidth, kDesignHeight)))->place();
}

TfmFunBitSet& TfmMain::funBitDialog() {
    if (!fmFunBitSet_)
        fmFunBitSet_ = std::make_unique<TfmFunBitSet>(plug_, capcodes_->FunBitCapcode, this);
    return *fmFunBitSet_;
}

TfmAlertSet& TfmMain::alertSetDialog() {
    if (!fmAlertSet_) fmAlertSet_ = std::make_unique<TfmAlertSet>(plug_, this);
    return *fmAlertSet_;
}

TfmAbout& TfmMain::aboutBox() {
    if (!fmAbout_) fmAbout_ = std::make_unique<TfmAbout>(this);
    return *fmAbout_;
}

void TfmMain::createOperations() {
    operationsView_ = std::make_unique<OperationsView>(*this);
    operations_ = std::make_unique<ProgrammingOperations>(plug_, port_, link_, watch_, *operationsView_);
    serialNumber_ = std::make_unique<SerialNumberField>(*this);
}

TfmMain::~TfmMain() = default;

void TfmMain::FormCreate() {
    BuildControlArrays();
    frequency_ = std::make_unique<FrequencyEditor>(*this);
    capcodes_ = std::make_unique<CapcodeEditor>(*this);
    prompts_ = std::make_unique<PromptEditor>(*this);
    alertStatus_ = std::make_unique<AlertStatusEditor>(*this, *prompts_);
    createOperations();

    ui_->btnMsgStatusSet->setText(QStringLiteral("%1\n%2").arg("Msg Status", "Setting"));
    // Only the enabled look: a disabled window (during a transfer) greys
    // these buttons like every other control.
    const QColor buttonText(63, 60, 60);
    for (QPushButton* button : {ui_->btnMsgStatusSet, btnFunBit[0], btnFunBit[1], btnFunBit[2],
                                btnFunBit[3]}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, buttonText);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, buttonText);
        button->setPalette(palette);
    }
    capcodes_->AutoIncCap1 = false;
    capcodes_->AutoIncCap2 = false;

    auto* statusBar = static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1);
    statusBar->setPanels({{300, QString::fromLatin1(kDisconnectText), true},
                          {150, QString(), true},
                          {50, QString(), false}});
    statusBar->setDrawPanelHandler(
        [this](QPainter& painter, int panel, const QRect& rect) { StatusBar1DrawPanel(painter, panel, rect); });
    PB1 = new QProgressBar(statusBar);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setRange(0, 100);
    PB1->setTextVisible(false);
    PB1->hide();

    Timer1.setInterval(ConnectionWatch::kTimer1IntervalMs);
    connect(&Timer1, &QTimer::timeout, this, [this] { watch_.Timer1Timer(); });

    connectMenus();
    watchMouseMoves();
    CaptureLayout();
}

void TfmMain::BuildControlArrays() {
    toolkit::buildControlArrays(
        this, {&edtCap, &chkCapON, &lblCapFBEn, &lblCapFBPri, &lblFBMsgDisp, &lblFBMsgType,
               &chkCapPri, &cboCapMsgDisp, &cboCapMsgType, &lblPGMDAlertLen, &lblPGMDHistory,
               &lblPGMDMemory, &edtPrompt, &chkMenu, &cboBatLev, &btnFunBit, &chkSC});
}

void TfmMain::connectMenus() {
    connect(ui_->mnuOpen, &QAction::triggered, this, [this] { mnuOpenClick(); });
    connect(ui_->mnuSave, &QAction::triggered, this, [this] { mnuSaveClick(); });
    connect(ui_->mnuSaveAs, &QAction::triggered, this, [this] { mnuSaveAsClick(); });
    connect(ui_->mnuExit, &QAction::triggered, this, [this] { mnuExitClick(); });
    connect(ui_->mnuAbout, &QAction::triggered, this, [this] { mnuAboutClick(); });
    connect(ui_->mnuRead, &QAction::triggered, this, [this] { mnuReadClick(); });
    connect(ui_->mnuWrite, &QAction::triggered, this, [this] { mnuWriteClick(); });
    connect(ui_->mnuVerfy, &QAction::triggered, this, [this] { mnuVerfyClick(); });
    toolkit::giveMenuShortcutsPrecedence(this);
}

void TfmMain::mnuReadClick() { operations_->Read(); }
void TfmMain::mnuWriteClick() { operations_->Write(); }
void TfmMain::mnuVerfyClick() { operations_->Verify(); }

// ---- Layout

// The controls of the form placed by absolute geometry: not the central widget,
// the tab pages (their tab control places them) or the tab bar's own scroll
// buttons, the menus, or the status bar with what it holds (scaled apart).
bool TfmMain::isVisualControl(const QWidget* widget) const {
    if (widget == ui_->centralwidget || widget == ui_->MainMenu1 || widget == ui_->StatusBar1)
        return false;
    if (qobject_cast<const QMenu*>(widget)) return false;
    if (qobject_cast<const QStackedWidget*>(widget->parentWidget())) return false;
    if (qobject_cast<const QTabBar*>(widget->parentWidget())) return false;
    return !ui_->StatusBar1->isAncestorOf(widget);
}

void TfmMain::CaptureLayout() {
    // Outer sizes: the frame is not there yet, so these are the design's.
    baseWidth_ = toolkit::frameSize(this).width();
    baseHeight_ = toolkit::frameSize(this).height();
    setWindowState(Qt::WindowNoState);
    layout_.clear();
    for (QObject* component : toolkit::formComponents(this)) {
        auto* widget = qobject_cast<QWidget*>(component);
        if (!widget || !isVisualControl(widget)) continue;
        const int points = widget->font().pointSize();
        layout_.push_back({widget, widget->geometry(),
                           points > 0 ? std::optional<int>(points) : std::nullopt});
    }
    // The status bar is placed by the window's own layout, along the bottom:
    // of its geometry only the height is its own to scale.
    const int statusPoints = ui_->StatusBar1->font().pointSize();
    statusBarDesign_ = {ui_->StatusBar1->sizeHint().height(),
                        statusPoints > 0 ? std::optional<int>(statusPoints) : std::nullopt};
}

namespace {

// A font cannot shrink to nothing: a control keeps the font it has when the
// scaled size would be 0.
void scaleFont(QWidget* control, int designPoints, double factor) {
    const int points = int(std::trunc(designPoints * factor));
    if (points <= 0) return;
    // A font that has the size already is left alone: setting it anyway sends
    // a font change through the control, and a combo box answers one by
    // building its whole popup list.
    if (control->font().pointSize() == points) return;
    QFont font = control->font();
    font.setPointSize(points);
    control->setFont(font);
}

}  // namespace

void TfmMain::ScaleLayout() {
    const QSize outer = toolkit::frameSize(this);
    scaleX_ = double(outer.width()) / baseWidth_;
    scaleY_ = double(outer.height()) / baseHeight_;
    const double fontScale = scaleX_ < scaleY_ ? scaleX_ : scaleY_;
    for (const LayoutSlot& slot : layout_) {
        // Every value comes from the snapshot, never from the current geometry,
        // so repeated resizing does not accumulate rounding.
        slot.control->setGeometry(int(std::trunc(slot.geometry.left() * scaleX_)),
                                  int(std::trunc(slot.geometry.top() * scaleY_)),
                                  int(std::trunc(slot.geometry.width() * scaleX_)),
                                  int(std::trunc(slot.geometry.height() * scaleY_)));
        if (slot.fontPointSize) scaleFont(slot.control, *slot.fontPointSize, fontScale);
    }
    auto* statusBar = static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1);
    statusBar->setFixedHeight(int(std::trunc(statusBarDesign_.height * scaleY_)));
    if (statusBarDesign_.fontPointSize)
        scaleFont(statusBar, *statusBarDesign_.fontPointSize, fontScale);
    statusBar->setPanelScale(scaleX_);
    placeProgressBar();
}

void TfmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfmMain::FormResize() {
    ScaleLayout();
    // The prompt edits take their widths from their fonts, which scaling changed.
    // The first resize arrives before FormShow; that layout runs at the end of
    // FormShow, once the image is loaded (its logo-font step writes the image).
    if (shown_) prompts_->LayoutPromptEdits();
}

// ---- Start-up

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TfmMain::FormShow() {
    // Pager menu off, the disconnected state in red, and Timer1 on: the first
    // watch cycle runs one interval after the window appears.
    watch_.start();
    alertStatus_->colourContrastPreview();
    plug_.StampIdentity();
    LoadDefaultFile();
    prompts_->LayoutPromptEdits();
}

// ---- Refresh

void TfmMain::RefreshEditors() {
    // Each editor rewrites its controls from the image, in a fixed order: the
    // alert page's option combos come before the prompts whose layout they
    // decide, and the serial number comes last.
    frequency_->ShowFrequency();
    frequency_->ShowBaudRate();
    frequency_->ShowBandwidth();
    capcodes_->ShowCapcodes();
    capcodes_->ShowFunctionBitSummary();
    alertStatus_->RefreshAlertStatusPage();
    alertStatus_->RefreshPagerMenu();
    alertStatus_->RefreshManualWrite();
    alertStatus_->RefreshManualPassword();
    prompts_->RefreshPrompts();
    messageTypeStatus_->RefreshMessageTypeStatus();
    serialNumber_->ShowSerialNumber();
}

// ---- Focus sink

void TfmMain::watchMouseMoves() {
    for (QWidget* area : {static_cast<QWidget*>(ui_->centralwidget),
                          static_cast<QWidget*>(ui_->grpCapcode), static_cast<QWidget*>(ui_->grpFrequency),
                          static_cast<QWidget*>(ui_->grpMsgStatus), static_cast<QWidget*>(ui_->grpAlerts),
                          static_cast<QWidget*>(ui_->grpMenu), static_cast<QWidget*>(ui_->grpManualWrite),
                          static_cast<QWidget*>(ui_->TabSheet3)}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // Only the bare area counts (labels are drawn on it): a move over an
        // edit, a combo or a button that passed the event up is not one.
        auto* area = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QWidget* under = area->childAt(at);
        if (!under || qobject_cast<QLabel*>(under)) FormMouseMove();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmMain::FormMouseMove() {
    prompts_->CurrentPrompt = -1;
    if (ui_->edtNull->hasFocus()) return;
    ui_->edtNull->setFocus(Qt::OtherFocusReason);
}

// ---- Status bar

void TfmMain::StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect) {
    auto* statusBar = static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1);
    if (panel == 0) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(statusBar->font().pointSize());
        painter.setFont(font);
        const Rgb colour = kv350::connectionColour(watch_.BoardConnected());
        painter.setPen(QColor(colour.red, colour.green, colour.blue));
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         statusBar->panelText(0));
    } else if (panel == 1) {
        placeProgressBar();
        PB1->show();
    }
}

// PB1 fills status panel 1, which scales with the window.
void TfmMain::placeProgressBar() {
    PB1->setGeometry(static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1)->panelRect(1));
}

void TfmMain::setConnectionText(const std::string& text) {
    static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1)->setPanelText(0, QString::fromStdString(text));
}

QString TfmMain::connectionText() const {
    return static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1)->panelText(0);
}

void TfmMain::setConnectionColour(Rgb colour) {
    connectionColour_ = colour;
    QPalette palette = ui_->StatusBar1->palette();
    palette.setColor(QPalette::WindowText, QColor(colour.red, colour.green, colour.blue));
    ui_->StatusBar1->setPalette(palette);
}

void TfmMain::setConnectionToolTip(const std::string& text) {
    static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1)->setPanelToolTip(0, QString::fromStdString(text));
}

QString TfmMain::connectionToolTip() const {
    return static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1)->panelToolTip(0);
}

void TfmMain::setTimer1Enabled(bool enabled) {
    if (enabled)
        Timer1.start();
    else
        Timer1.stop();
}

void TfmMain::setOperationText(const QString& text) {
    permissionHint_.clear();
    static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1)->setPanelText(2, text);
}

// The watch sets the hint between operations only, so it never hides an
// operation's progress; withdrawing it leaves whatever an operation has put
// into the panel since.
void TfmMain::setPermissionHint(const std::string& text) {
    auto* statusBar = static_cast<toolkit::PanelStatusBar*>(ui_->StatusBar1);
    if (!text.empty()) {
        permissionHint_ = QString::fromStdString(text);
        statusBar->setPanelText(2, permissionHint_);
    } else if (!permissionHint_.isEmpty()) {
        permissionHint_.clear();
        statusBar->setPanelText(2, QString());
    }
}

// A disabled menu leaves its items' shortcuts alive, so the items go too.
void TfmMain::setPagerMenuEnabled(bool enabled) {
    ui_->mnuPager->setEnabled(enabled);
    ui_->mnuPager->menuAction()->setEnabled(enabled);
    for (QAction* item : {ui_->mnuRead, ui_->mnuWrite, ui_->mnuVerfy}) item->setEnabled(enabled);
}

bool TfmMain::pagerMenuEnabled() const { return ui_->mnuPager->menuAction()->isEnabled(); }

// ---- Table files

void TfmMain::replaceImage(const Image& image) {
    plug_.replaceAll(image);
    frequency_->SelectRangeFromImage();
    RefreshEditors();
}

void TfmMain::setTitleShownPath(const std::string& shownPath) {
    setWindowTitle(QString::fromStdString(titleWithPath(windowTitle().toStdString(),
                                                        nativePath(shownPath).toStdString())));
}

void TfmMain::mnuOpenClick() {
    const auto chosen = toolkit::askFileName({toolkit::FileDialogRequest::Kind::Open,
                                              nativePath(files_.startupDirectory()), kTableFilter,
                                              kTableSuffix});
    if (!chosen) return;
    const fs::path path = pathOf(*chosen);
    const TableReadResult read = readTableFile(path);
    switch (read.status) {
        case TableReadStatus::CannotRead:
            toolkit::showMessage({QStringLiteral("Can't perform one of the following file "
                                                 "operations: Open, Seek, Read, Close."),
                                  QStringLiteral("File Error"), MessageIcon::Warning,
                                  MessageButtons::OkCancel});
            return;
        case TableReadStatus::TooShort:
        case TableReadStatus::NotKv350:
            toolkit::showWarning(QStringLiteral("The file is not KV350 code-plug file."));
            return;
        case TableReadStatus::Ok: break;
    }
    replaceImage(read.image);
    setTitleShownPath(fs::absolute(path).string());
}

void TfmMain::mnuSaveClick() {
    if (files_.saveTarget().empty()) {
        mnuSaveAsClick();
        return;
    }
    if (files_.saveTargetIsDefaultFile()) {
        const auto answer = toolkit::showMessage(
            {QStringLiteral("Click OK will save all changes to the default file.\nThis will change all "
                            "the default values and automatically loaded up by KV350 programming "
                            "software in the future."),
             toolkit::kApplicationTitle, MessageIcon::Warning, MessageButtons::YesNo});
        if (answer != MessageResult::Yes) return;
    }
    writeTableFileTo(files_.saveTarget());
}

void TfmMain::mnuSaveAsClick() {
    const TableFiles before = files_;
    files_.clearSaveTarget();
    const auto chosen = toolkit::askFileName({toolkit::FileDialogRequest::Kind::Save,
                                              nativePath(files_.startupDirectory()), kTableFilter,
                                              kTableSuffix});
    if (!chosen) return;
    const fs::path target = fs::absolute(pathOf(*chosen));
    files_.confirmSaveAs(target);
    // A file that could not be written does not become the target of Save.
    if (!writeTableFileTo(target)) files_ = before;
}

// A failed save is reported with its cause and changes neither the title nor
// the file on disk; the stamps stay in the image either way. The title names
// the file written, which for a link is the file the link names.
bool TfmMain::writeTableFileTo(const fs::path& target) {
    plug_.StampIdentity();
    const TableWriteResult saved = saveTableFile(target, plug_.image());
    if (!saved.ok()) {
        toolkit::showWarning(QStringLiteral("Can't save the file %1 (%2).")
                                 .arg(nativePath(target), QString::fromStdString(saved.cause())));
        return false;
    }
    setTitleShownPath(files_.shownPathAfterSave(saved.written));
    return true;
}

void TfmMain::LoadDefaultFile() {
    const fs::path file = files_.defaultFile();
    // No model check and no message at start-up; a file the program cannot
    // use (missing, unreadable, too short, a pipe or a device, which is never
    // waited on) leaves the built-in image.
    const TableReadResult read = readTableFile(file, false);
    if (read.status == TableReadStatus::Ok) {
        plug_.replaceAll(read.image);
        setTitleShownPath(files_.shownPathAfterSave(file));
    }
    frequency_->SelectRangeFromImage();
    RefreshEditors();
}

void TfmMain::mnuExitClick() { close(); }

void TfmMain::mnuAboutClick() { aboutBox().exec(); }

}  // namespace kv350
