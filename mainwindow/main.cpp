#include "tapplication.h"
#include "unit1.h"

int main(int argc, char *argv[]) {
    TApplication application(argc, argv);
    application.Initialize();
    application.SetTitle(QStringLiteral("Brackenfold"));
    application.CreateForm(Form1);
    return application.Run();
}
