// The toolkit's floor for the calculator's window: the same form, mainwindow/unit1.ui, built by
// uic in plain Qt classes (plainqt.cmake: each of our controls as the Qt class it extends, a
// picture as a QLabel's pixmap), with the same pictures, opened on the page the calculator opens
// on. None of the control layer, the award engine or the entry: what the form's properties of
// ours change on screen is done here with Qt's own calls.

#include "resources.h"
#include "ui_unit1_bare.h"

#include <QApplication>
#include <QTabBar>

#include <initializer_list>
#include <utility>

namespace {

// The form's properties that our classes add, each as a Qt class shows it.
void applyOwnProperties(QWidget *form) {
    QList<QWidget *> widgets{form};
    // Parents before children: a child's own pixel size is set after its parent's font.
    widgets += form->findChildren<QWidget *>();
    for (QWidget *widget : std::as_const(widgets)) {
        if (const QVariant pixels = widget->property("fontPixelSize"); pixels.isValid()) {
            QFont font = widget->font();
            font.setPixelSize(pixels.toInt());
            widget->setFont(font);
        }
        if (const QVariant colour = widget->property("fontColor"); colour.isValid()) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, colour.value<QColor>());
            widget->setPalette(palette);
        }
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->property("center").toBool())
            label->setAlignment(Qt::AlignCenter);
        auto *button = qobject_cast<QPushButton *>(widget);
        if (button && button->property("kind").toString().endsWith(u"bkClose")) {
            button->setText(QStringLiteral("&Close"));
            button->setIcon(QIcon(QStringLiteral(":/images/close-glyph.bmp")));
        }
        if (const QVariant tabs = widget->property("tabs"); tabs.isValid()) {
            auto *bar = new QTabBar(widget);
            for (const QString &text : tabs.toStringList())
                bar->addTab(text);
            bar->setCurrentIndex(widget->property("tabIndex").toInt());
            bar->resize(widget->width(), bar->sizeHint().height());
        }
    }
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    initBrackenfoldResources();
    QWidget form;
    Ui::CalculatorBare layout;
    layout.setupUi(&form);
    applyOwnProperties(&form);
    // The About page, the one the form's tab index names: the calculator opens on it.
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             layout.GroupBox3, layout.Label9, layout.Label10, layout.Label12, layout.Label13})
        hidden->hide();
    layout.Panel3->show();
    layout.Image2->show();
    form.show();
    return application.exec();
}
