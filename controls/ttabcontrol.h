#pragma once

#include <QStringList>
#include <QWidget>

class QTabBar;

// A row of tabs above one client area that all pages share. The control only reports
// the user's choice of another tab; which page shows is up to its owner.
class TTabControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList tabs READ tabs WRITE setTabs)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex)

public:
    explicit TTabControl(QWidget *parent = nullptr);

    QStringList tabs() const;
    void setTabs(const QStringList &tabs);
    int tabIndex() const;
    // Selecting a tab from code reports nothing.
    void setTabIndex(int index);

    QTabBar *tabBar() const { return bar; }

Q_SIGNALS:
    void OnChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void select(int index);

    QTabBar *bar;
    // Kept apart from the bar: the layout may select a tab before the tabs exist.
    int selected = -1;
    bool selectingFromCode = false;
};
