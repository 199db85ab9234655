#pragma once

#include <QWidget>

// A plain container in the window colour with a raised one-pixel outer bevel and,
// where asked, a raised inner bevel too. It paints its whole area, so it covers
// whatever lies beneath it.
class TPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Bevel bevelInner READ bevelInner WRITE setBevelInner)

public:
    enum Bevel { bvNone, bvRaised };
    Q_ENUM(Bevel)

    explicit TPanel(QWidget *parent = nullptr);

    Bevel bevelInner() const { return inner; }
    void setBevelInner(Bevel bevel);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bevel inner = bvNone;
};
