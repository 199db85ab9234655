#include "unit1.h"

#include "announcer.h"
#include "award.h"
#include "tapplication.h"

#include <QClipboard>
#include <QShortcut>

TForm1 *Form1 = nullptr;

namespace {

// Every event reaches its handler through here, so that an exception escaping a
// handler is reported to the user instead of unwinding through the toolkit.
template<class Sender, class Signal>
void bind(Sender *sender, Signal signal, TForm1 *form, void (TForm1::*handler)(QObject *)) {
    QObject::connect(sender, signal, form,
                     [sender, form, handler] { runHandler([&] { (form->*handler)(sender); }); });
}

// What a panel shows, as one message: its name, then its labels' texts in layout order.
QString panelText(const QWidget *panel) {
    QStringList texts{panel->accessibleName() + u':'};
    const auto labels = panel->findChildren<TLabel *>();
    for (const TLabel *label : labels) {
        if (label->isVisibleTo(panel))
            texts.append(label->caption().simplified());
    }
    return texts.join(u' ');
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm(parent) {}

void TForm1::buildLayout() {
    setupUi(this);
    bindEvents();
}

void TForm1::bindEvents() {
    // Made after the layout is built: setting the sliders' stored positions must not
    // run a calculation before the table and the result labels exist.
    bind(this, &TForm::OnCreate, this, &TForm1::FormCreate);
    bind(TabControl1, &TTabControl::OnChange, this, &TForm1::TabControl1Change);
    bind(TrackBarNP, &TTrackBar::OnChange, this, &TForm1::TrackBarNPChange);
    bind(TrackBarAL, &TTrackBar::OnChange, this, &TForm1::TrackBarALChange);
    bind(TrackBarCR, &TTrackBar::OnChange, this, &TForm1::TrackBarCRChange);
    bind(TrackBarNC, &TTrackBar::OnChange, this, &TForm1::TrackBarNCChange);
    bind(BitBtnHelp, &TBitBtn::clicked, this, &TForm1::BitBtnHelpClick);
    bind(SpeedButton1, &TSpeedButton::clicked, this, &TForm1::SpeedButton1Click);
    bind(Image2, &TImage::OnClick, this, &TForm1::Image2Click);
    bind(BitBtn2, &TBitBtn::clicked, this, &TForm1::BitBtn2Click);
    auto *copy = new QShortcut(QKeySequence::Copy, this);
    copy->setContext(Qt::WindowShortcut);
    bind(copy, &QShortcut::activated, this, &TForm1::CopyAward);

    // After the slider's own handler, so that the award told is the one just shown; and on
    // real moves only, not on the notice that ends a drag where it is.
    announcer = new Announcer(this);
    for (TTrackBar *slider : {TrackBarNP, TrackBarAL, TrackBarCR, TrackBarNC})
        connect(slider, &QSlider::valueChanged, this, &TForm1::announceAward);

    bindLedger();
}

void TForm1::FormCreate(QObject *) {
    TabControl1Change(this);
    TrackBarNPChange(this);
}

void TForm1::TabControl1Change(QObject *) {
    if (TabControl1->tabIndex() == 0) {
        GroupBox3->setVisible(true);
        GroupBox4->setVisible(false);
        Panel3->setVisible(false);
        Image2->setVisible(false);
        Label9->setVisible(true);
        Label10->setVisible(true);
        Label12->setVisible(true);
        Label13->setVisible(true);
    }
    if (TabControl1->tabIndex() == 1) {
        GroupBox4->setVisible(true);
        GroupBox3->setVisible(false);
        Panel3->setVisible(false);
        Image2->setVisible(false);
        Label9->setVisible(true);
        Label10->setVisible(true);
        Label12->setVisible(true);
        Label13->setVisible(true);
    }
    if (TabControl1->tabIndex() == 2) {
        GroupBox4->setVisible(false);
        GroupBox3->setVisible(false);
        Panel3->setVisible(true);
        Image2->setVisible(true);
        Label9->setVisible(false);
        Label10->setVisible(false);
        Label12->setVisible(false);
        Label13->setVisible(false);
    }
}

void TForm1::TrackBarNPChange(QObject *) {
    Label3->setCaption(award::positionText(TrackBarNP->Position()));
    RecalcAward();
}

void TForm1::TrackBarALChange(QObject *) {
    Label4->setCaption(award::positionText(TrackBarAL->Position()));
    RecalcAward();
}

void TForm1::TrackBarCRChange(QObject *) {
    Label6->setCaption(award::positionText(TrackBarCR->Position()));
    RecalcAward();
}

void TForm1::TrackBarNCChange(QObject *) {
    Label1->setCaption(award::positionText(TrackBarNC->Position()));
    RecalcAward();
}

void TForm1::RecalcAward() {
    const QString cell =
        Memo1->Lines(award::tableLine(TrackBarAL->Position(), TrackBarCR->Position()));
    const award::Result result =
        award::calculate(cell, TrackBarNP->Position(), TrackBarNC->Position());
    Label12->setCaption(result.total);
    Label13->setCaption(result.each);
    BitBtnHelp->setVisible(result.helpVisible);
}

void TForm1::announceAward() {
    const QString total = Label12->caption();
    const QString each = Label13->caption();
    if (total != award::notAvailable && each != award::notAvailable) {
        announcer->announce(QStringLiteral("%1 XP total, %2 each").arg(total, each));
        return;
    }
    // Which way the table runs out, and where to read why: the Help button is shown now.
    const QString cell =
        Memo1->Lines(award::tableLine(TrackBarAL->Position(), TrackBarCR->Position()));
    announcer->announce(
        QStringLiteral("No award: the creatures are too %1 for this level. Help explains why.")
            .arg(cell == award::tooWeak ? u"weak" : u"strong"));
}

void TForm1::BitBtnHelpClick(QObject *) {
    BitBtnHelp->setVisible(false);
    PanelHelp->setVisible(true);
    SpeedButton1->setFocus();
    // The mouse cannot reach what the overlay covers; neither should Tab, nor a screen
    // reader reviewing the window. Hidden beneath it, nothing shows any different.
    TabControl1->setVisible(false);
    Panel1->setVisible(false);
}

void TForm1::SpeedButton1Click(QObject *) {
    TabControl1->setVisible(true);
    Panel1->setVisible(true);
    // Hiding the focused tick would pass the focus on to the Close button, where Enter ends
    // the program; the tabs are where the user goes on from.
    if (PanelHelp->isAncestorOf(focusWidget()))
        TabControl1->setFocus();
    PanelHelp->setVisible(false);
}

// The window's client width is set rather than its outer width: 440 pixels leave the same
// margin beside the panel as 240 leave beside the interface, and closing the panel brings
// back the 240 the window started with, whatever frame the window manager draws.
void TForm1::Image2Click(QObject *) {
    SetClientWidth(440);
    Panel5->setVisible(true);
    // The panel opens beside the banner, which keeps the focus; a screen reader hears it.
    announcer->announce(panelText(Panel5));
}

void TForm1::BitBtn2Click(QObject *) {
    // Back to the banner that opened the panel, or to the tabs if it went with its page.
    if (Panel5->isAncestorOf(focusWidget())) {
        if (Image2->isVisibleTo(this))
            Image2->setFocus();
        else
            TabControl1->setFocus();
    }
    Panel5->setVisible(false);
    SetClientWidth(240);
}

void TForm1::CopyAward(QObject *) {
    // The results as the window shows them, so that the copy always says what the user saw.
    const award::Encounter encounter{TrackBarNP->Position(), TrackBarAL->Position(),
                                     TrackBarCR->Position(), TrackBarNC->Position()};
    const QString line = award::awardLine(encounter, Label12->caption(), Label13->caption());
    QGuiApplication::clipboard()->setText(line);
    // Nothing on screen changes, so a screen reader would hear only the keys.
    announcer->announce(QStringLiteral("Copied: ") + line);
}
