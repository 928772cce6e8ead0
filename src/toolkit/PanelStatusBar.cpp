/*
 * Keeps a list of panels and a matching list of tooltips, and lays the panels out left to right
 * from their scaled widths in panelRect. That one layout is used both to paint each panel and to
 * find the panel under the mouse for a tooltip. A panel shows its text, or the owner's draw
 * handler output when the panel is owner drawn and a handler is set. setPanels clears every
 * tooltip, so tooltips are set after the panels, and callers keep each index within 0 to
 * panelCount() - 1.
 */
#include "toolkit/PanelStatusBar.h"

#include <qdrawutil.h>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace kv350::toolkit {

PanelStatusBar::PanelStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(true);
}

void PanelStatusBar::setPanels(std::vector<Panel> panels) {
    panels_ = std::move(panels);
    // Tooltips follow the panels by index, so a new set of panels starts with none and toolTips_
    // keeps one entry per panel.
    toolTips_.assign(panels_.size(), QString());
    update();
}

void PanelStatusBar::setPanelScale(double scale) {
    scale_ = scale;
    update();
}

void PanelStatusBar::setPanelText(int index, const QString& text) {
    panels_[std::size_t(index)].text = text;
    // Only this panel's rectangle is repainted: its width does not depend on its text, so no other
    // panel moves.
    update(panelRect(index));
}

void PanelStatusBar::setPanelToolTip(int index, const QString& tip) {
    // No repaint is needed, because the tip is read only when a tooltip event arrives.
    toolTips_[std::size_t(index)] = tip;
}

// Panels sit from the left edge, each its own width; the last one takes what
// is left up to the size grip.
QRect PanelStatusBar::panelRect(int index) const {
    // Truncates towards zero: width 50 gives 75 at scale 1.5, and 62 at scale 1.25.
    const auto scaled = [this](int width) { return int(std::trunc(width * scale_)); };
    int left = 0;
    // Each earlier panel adds its scaled width and a 2-pixel gap; with widths 50 and 80 at scale
    // 1, panel 2 starts at 50 + 2 + 80 + 2 = 134.
    for (int i = 0; i < index; ++i) left += scaled(panels_[std::size_t(i)].width) + 2;
    const bool last = index == int(panels_.size()) - 1;
    // The last panel never shrinks below its own scaled width, even when the bar is narrower than
    // the panels need.
    const int width = last ? std::max(scaled(panels_.back().width), this->width() - left - 16)
                           : scaled(panels_[std::size_t(index)].width);
    return QRect(left, 2, width, height() - 3);
}

void PanelStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < int(panels_.size()); ++i) {
        const QRect rect = panelRect(i);
        qDrawShadePanel(&painter, rect.adjusted(0, 0, 0, 0), palette(), true, 1);
        painter.save();
        // Clipping keeps long text, or an owner's drawing, from spilling into the next panel.
        painter.setClipRect(rect);
        // An owner-drawn panel with no handler set falls back to drawing its text.
        if (panels_[std::size_t(i)].ownerDrawn && drawPanel_) {
            drawPanel_(painter, i, rect);
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             panels_[std::size_t(i)].text);
        }
        painter.restore();
    }
}

bool PanelStatusBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        for (int i = 0; i < int(panels_.size()); ++i) {
            // A panel whose tip is empty is passed over, and the search goes on to the later
            // panels.
            if (panelRect(i).contains(help->pos()) && !toolTips_[std::size_t(i)].isEmpty()) {
                QToolTip::showText(help->globalPos(), toolTips_[std::size_t(i)], this);
                return true;
            }
        }
        // Outside every panel that has a tip, any tooltip shown is hidden and the event is still
        // consumed, so QStatusBar's own tooltip handling never runs.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QStatusBar::event(event);
}

}  // namespace kv350::toolkit
