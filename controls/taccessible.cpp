#include "taccessible.h"

#include "timage.h"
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
    bool pressable() const { return image()->clickable() && image()->isEnabled(); }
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
        return new QAccessibleWidget(widget, QAccessible::Window);
    // The memo's text box, once built, is its only child; until then it is an empty pane.
    if (className == QLatin1String("TMemo"))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}
