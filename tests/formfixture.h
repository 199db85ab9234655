#pragma once

#include "testmain.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"
#include "unit1.h"

#include <QTabBar>

#include <array>
#include <memory>
#include <utility>

// Builds the main window the way the program does and finds its controls by name,
// failing loudly when the layout lacks one.
class FormFixture {
public:
    FormFixture() {
        application()->CreateForm(Form1);
        form.reset(Form1);
    }
    ~FormFixture() { Form1 = nullptr; }

    static TApplication *application() { return qobject_cast<TApplication *>(qApp); }

    template<class Control = QWidget> Control *control(const char *name) const {
        auto *found = form->findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            qFatal("the layout has no control %s of the expected kind", name);
        return found;
    }

    bool showAndActivate() {
        form->show();
        return QTest::qWaitForWindowActive(form.get());
    }

    QTabBar *tabBar() const { return control<TTabControl>("TabControl1")->tabBar(); }
    // Selects a page as the user does, with a click on its tab.
    void clickTab(int index) const {
        QTest::mouseClick(tabBar(), Qt::LeftButton, {}, tabBar()->tabRect(index).center());
    }

    // The window as it looks once the style's animations, such as a moved slider's, are over.
    static QImage settledLook(QWidget *window) {
        QImage look = window->grab().toImage();
        for (int tries = 0; tries < 20; ++tries) {
            QTest::qWait(50);
            QImage next = window->grab().toImage();
            if (next == look)
                break;
            look = std::move(next);
        }
        return look;
    }

    // Players, average level, Challenge Rating, creatures.
    static constexpr std::array<const char *, 4> sliders{"TrackBarNP", "TrackBarAL", "TrackBarCR",
                                                         "TrackBarNC"};
    // Sets the sliders to these positions, in that order, as the program's code would.
    void setSliders(const QList<int> &positions) const {
        for (std::size_t i = 0; i < sliders.size(); ++i)
            control<TTrackBar>(sliders[i])->setValue(positions[int(i)]);
    }

    std::unique_ptr<TForm1> form;
};
