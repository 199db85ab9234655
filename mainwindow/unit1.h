/*
 * Declares the calculator's main window. Each event handler takes its sender as a QObject, the one
 * shape that bind in unit1.cpp accepts. RecalcAward fills the result labels from the four sliders.
 * bindEvents and bindLedger create the announcer and the two ledger actions as children of the
 * window.
 */
#pragma once

#include "tform.h"
#include "ui_unit1.h"

class Announcer;

class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT
    Q_DISABLE_COPY(TForm1)

public:
    explicit TForm1(QWidget *parent = nullptr);

    void FormCreate(QObject *Sender);
    void TabControl1Change(QObject *Sender);
    void TrackBarNPChange(QObject *Sender);
    void TrackBarALChange(QObject *Sender);
    void TrackBarCRChange(QObject *Sender);
    void TrackBarNCChange(QObject *Sender);
    void BitBtnHelpClick(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void Image2Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    void CopyAward(QObject *Sender);
    void PartyLedgerClick(QObject *Sender);
    void RecordEncounterClick(QObject *Sender);

    void RecalcAward();

protected:
    void buildLayout() override;

private:
    void bindEvents();
    void bindLedger();
    void showLedgerMenu(const QPoint &globalPosition);
    void announceAward();

    /* Null until bindEvents creates it; the handlers use it without checking. */
    Announcer *announcer = nullptr;
    QAction *partyLedgerAction = nullptr;
    QAction *recordEncounterAction = nullptr;
};

extern TForm1 *Form1;
