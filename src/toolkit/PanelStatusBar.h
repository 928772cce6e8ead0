// A status bar of fixed-width panels side by side. A panel shows its text, or
// is drawn by the owner's handler (which also places child widgets in it).
#pragma once

#include <QStatusBar>
#include <functional>
#include <vector>

namespace kv350::toolkit {

class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget* parent = nullptr);

    struct Panel {
        int width = 50;
        QString text;
        bool ownerDrawn = false;
    };
    using DrawPanelHandler = std::function<void(QPainter&, int index, const QRect& rect)>;

    void setPanels(std::vector<Panel> panels);
    // Panel widths are the design's times this, as the window scales.
    void setPanelScale(double scale);
    int panelCount() const { return int(panels_.size()); }
    const QString& panelText(int index) const { return panels_[std::size_t(index)].text; }
    void setPanelText(int index, const QString& text);
    QRect panelRect(int index) const;
    void setDrawPanelHandler(DrawPanelHandler handler) { drawPanel_ = std::move(handler); }
    // The panel whose tooltip this is (empty: none).
    void setPanelToolTip(int index, const QString& tip);
    const QString& panelToolTip(int index) const { return toolTips_[std::size_t(index)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::vector<Panel> panels_;
    std::vector<QString> toolTips_;
    DrawPanelHandler drawPanel_;
    double scale_ = 1.0;
};

}  // namespace kv350::toolkit
