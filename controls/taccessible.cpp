#include "taccessible.h"

#include "announcer.h"
#include "timage.h"
#include "tlabel.h"
#include "tpanel.h"

#include <QAccessibleWidget>

namespace {

// A picture is a graphic to read, or a button to press when clicking it does something.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(TImage *image)
        : QAccessibleWidget(image, QAccessible::Graphic) {}

    QAccessible::Role role() const override {
        return image()->clickable() ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override {
        if (actionName == pressAction() && pressable())
            image()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    TImage *image() const { return static_cast<TImage *>(widget()); }
    bool pressable() const {
        return image()->clickable() && image()->isVisible() && image()->isEnabled();
    }
};

// Read at every request, so that it holds whenever the layout sets it.
class AccessiblePanel : public QAccessibleWidget {
public:
    explicit AccessiblePanel(TPanel *panel)
        : QAccessibleWidget(panel) {}

    QAccessible::Role role() const override {
        return static_cast<TPanel *>(widget())->accessibleRole();
    }
};

// The window, and after its controls the notifications it announces through, so that a
// reader's review commands reach the last message.
class AccessibleForm : public QAccessibleWidget {
public:
    explicit AccessibleForm(QWidget *form)
        : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + int(announcers().size());
    }
    QAccessibleInterface *child(int index) const override {
        const int controls = QAccessibleWidget::childCount();
        if (index < controls)
            return QAccessibleWidget::child(index);
        const QList<Announcer *> extra = announcers();
        return index - controls < extra.size()
                   ? QAccessible::queryAccessibleInterface(extra[index - controls])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (auto *announcer = qobject_cast<Announcer *>(child ? child->object() : nullptr)) {
            const auto found = announcers().indexOf(announcer);
            return found < 0 ? -1 : QAccessibleWidget::childCount() + int(found);
        }
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QList<Announcer *> announcers() const {
        return widget()->findChildren<Announcer *>(Qt::FindDirectChildrenOnly);
    }
};

// Static text whose text a reader can also read as text: a braille display shows a focused
// label's text that way, after its caption, where the label's name alone leaves it out.
class AccessibleLabel : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleLabel(TLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->caption();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }
    // A caption that names another control labels it.
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            if (QAccessibleInterface *other =
                    QAccessible::queryAccessibleInterface(label()->buddy()))
                found.append({other, QAccessible::Labelled});
        }
        return found;
    }

    QString text(int startOffset, int endOffset) const override {
        return label()->caption().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(label()->caption().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int *startOffset, int *endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    TLabel *label() const { return static_cast<TLabel *>(widget()); }
};

} // namespace

QAccessibleInterface *accessibleControl(const QString &className, QObject *object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TImage"))
        return new AccessibleImage(static_cast<TImage *>(object));
    if (className == QLatin1String("TPanel"))
        return new AccessiblePanel(static_cast<TPanel *>(object));
    // A plain widget would be read as a filler; screen readers look for a frame to announce.
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("TForm") && widget->isWindow())
        return new AccessibleForm(widget);
    if (className == QLatin1String("TLabel"))
        return new AccessibleLabel(static_cast<TLabel *>(widget));
    // The memo's text box, once built, is its only child; until then it is an empty pane.
    if (className == QLatin1String("TMemo"))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}
