#pragma once

#include <QAccessible>
#include <QWidget>

// A plain container in the window colour with a raised one-pixel outer bevel and,
// where asked, a raised inner bevel too. It paints its whole area, so it covers
// whatever lies beneath it. A panel that stands for a dialog, such as one laid over the
// window, says so to screen readers, which then read it whole as the focus enters it.
class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(QAccessible::Role accessibleRole READ accessibleRole WRITE setAccessibleRole)

public:
    enum Bevel { bvNone, bvRaised };
    Q_ENUM(Bevel)

    explicit TPanel(QWidget *parent = nullptr);

    Bevel bevelInner() const { return inner; }
    void setBevelInner(Bevel bevel);
    QAccessible::Role accessibleRole() const { return role; }
    void setAccessibleRole(QAccessible::Role accessibleRole) { role = accessibleRole; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bevel inner = bvNone;
    QAccessible::Role role = QAccessible::Client;
};
