#pragma once

#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace clearance::gui {

// "ZEV Disclaimer": a borderless window with the disclaimer printed on it. It has no control box; the
// start window's Disclaimer command opens and closes it.
class DisclaimerWindow : public QWidget {
    Q_OBJECT
public:
    explicit DisclaimerWindow(QWidget* parent = nullptr);

    // The printed lines, top to bottom.
    static const QStringList& lines();

signals:
    // Command1 "Return".
    void return_requested();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace clearance::gui
