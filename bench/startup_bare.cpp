// The toolkit's floor: a bare Qt window of Brackenfold's size with a single label.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(240, 322);
    QLabel label(QStringLiteral("Brackenfold"), &window);
    label.move(8, 8);
    window.show();
    return application.exec();
}
