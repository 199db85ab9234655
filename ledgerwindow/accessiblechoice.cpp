/*
 * Gives screen readers a combo-box interface for boxes inside the award composer. It names a box
 * by its accessible name, gives the current choice or the placeholder as its value, and shows the
 * drop-down list as its only child. Its expanded state follows the list, and its actions open or
 * close the popup. The factory returns this interface only for a QComboBox with an AwardComposer
 * ancestor.
 */
#include "accessiblechoice.h"

#include "awardcomposer.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

class AccessibleChoice : public QAccessibleWidget {
public:
    explicit AccessibleChoice(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && !box()->accessibleName().isEmpty())
            return box()->accessibleName();
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return box()->currentIndex() < 0 ? box()->placeholderText() : box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    // The list that drops down, as Qt's own combo box has it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &name) override {
        if (name != showMenuAction() && name != pressAction())
            return QAccessibleWidget::doAction(name);
        // Both actions toggle the list: a shown list is hidden, a hidden one shown.
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(object()); }
};

} // namespace

QAccessibleInterface *accessibleChoice(const QString &className, QObject *object) {
    auto *box = qobject_cast<QComboBox *>(object);
    if (className != QLatin1String("QComboBox") || !box)
        return nullptr;
    // Every ancestor is checked, so a box nested inside a group's row widget still qualifies.
    for (QObject *up = box->parent(); up; up = up->parent()) {
        if (qobject_cast<AwardComposer *>(up))
            return new AccessibleChoice(box);
    }
    // For any other object, nullptr lets another factory or Qt's default interface answer.
    return nullptr;
}
