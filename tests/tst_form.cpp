#include "formfixture.h"

#include "tbitbtn.h"
#include "timage.h"
#include "tlabel.h"
#include "tmemo.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QTabBar>

class TestForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstView();
};

void TestForm::firstView() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QCOMPARE(fixture.control<TTabControl>("TabControl1")->tabIndex(), 2);
    QVERIFY(fixture.control("Panel3")->isVisible());
    QVERIFY(fixture.control("Image2")->isVisible());
    QVERIFY(!fixture.control("Label12")->isVisible());
    QCOMPARE(fixture.control<TLabel>("Label12")->caption(), QStringLiteral("300"));
    QCOMPARE(fixture.control<TLabel>("Label13")->caption(), QStringLiteral("300"));
    QVERIFY(!fixture.control("BitBtnHelp")->isVisible());
    QCOMPARE(QApplication::focusWidget(), fixture.control("BitBtn1"));
}

BRACKENFOLD_TEST_MAIN(TestForm)
#include "tst_form.moc"
