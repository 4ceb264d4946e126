#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace clearance::gui {

// Gives every control of the program's windows a name that screen readers announce, without
// changing what the windows show. A button or check box is read by its caption and a box by the
// label its window made its buddy, as Qt does by itself; a box whose caption is a label placed in
// front of it or above it gets that caption; the few controls without any caption get a name from
// the table in accessible_names.cpp. A name the window set itself is kept.
class AccessibleNames : public QObject {
    Q_OBJECT
public:
    // Watches every widget of the application from now on and names each when it is first shown.
    explicit AccessibleNames(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The name a screen reader announces for w ("" when it has none).
QString announced_name(QWidget* w);

// Names w if it is a control without a name; used by the filter, and by tests on windows made
// outside an application.
void name_control(QWidget* w);

}  // namespace clearance::gui
