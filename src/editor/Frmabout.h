// The About box: the product's name and version and two links, one to the
// maker's web site and one to its mail address.
#pragma once

#include <QDialog>
#include <QLabel>
#include <memory>

namespace Ui {
class TfmAbout;
}

namespace kv350 {

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);
    ~TfmAbout() override;

    Ui::TfmAbout& form() { return *ui_; }

    void lblUrlClick();
    void lblEmailClick();
    void lblUrlMouseEnter(QLabel* link);
    void lblUrlMouseLeave(QLabel* link);

    // The 76 x 76 product picture, also the windows' icon.
    static QPixmap productPicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TfmAbout> ui_;
};

}  // namespace kv350
