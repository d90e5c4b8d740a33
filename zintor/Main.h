#pragma once
// TFrmImport: the card import program's one window. When shown it connects to the Kelvor
// database ("Kelvor.ini" beside the program, else the current user's "DataPathFB" setting),
// takes the source table and the options, runs one card import (TImpVarianta) with its
// progress, shows the result and closes, which ends the program.
//
// The window is the job's TImportOptions: the job asks it for the price-only, delete and
// store options while it runs.

#include "import/ProgressPacer.h"
#include "platform/db/Database.h"
#include "zintor/ImportVarianta1.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class DataSet;
class TAnimate;
class TQELDBLookupDialog;
class TQELDBLookupEdit;
class TQELLookupParams;
class QCheckBox;
class QCloseEvent;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTimer;
class QToolButton;

// The line added under "Data nebyla nalezena...": where the program looks for the database
// (the ini file beside the program and the user's settings file), so that the user knows
// what to set.
QString WhereTheDatabaseIsNamed(const QString& IniFile, const QString& SettingsFile);

class TFrmImport : public QWidget, public TImportOptions {
    Q_OBJECT

public:
    explicit TFrmImport(QWidget* parent = nullptr);
    ~TFrmImport() override;

    // ID_PARTNER of the chosen supplier; -1: none. Set by the supplier picker (E_Dodavatel).
    int SupplierID = -1;

    // "Kelvor.ini" in the program's folder (tests point it elsewhere before showing).
    QString IniFileName;

    QLabel* Label1;
    // The supplier picker: the suppliers (partners of the group -3) of "DestDB".
    TQELDBLookupEdit* E_Dodavatel;
    TQELLookupParams* LPPartner;
    TQELDBLookupDialog* QELDBLookupDialog1;   // the lookup window of the supplier edit
    QPushButton* Button1;
    QLabel* Label2;
    QLineEdit* EPath;
    QToolButton* SpeedButton1;
    QPushButton* BtImport;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QFrame* Panel1;
    TAnimate* Animate1;   // the file-copy animation, running while the import runs
    QGroupBox* GBDel;
    QCheckBox* DelU;
    QCheckBox* DelL;
    QCheckBox* DelV;
    QCheckBox* DelM;
    QCheckBox* DelO;
    QGroupBox* GBSkl;
    QCheckBox* SklL;
    QCheckBox* SklV;
    QCheckBox* SklM;
    QCheckBox* SklO;
    QGroupBox* GBOpt;
    QCheckBox* CB_PlatceDPH;
    QCheckBox* CB_KatalogoveCeny;
    QCheckBox* OptDPH;
    QCheckBox* OptCeny;
    QFileDialog* DlgPath;
    QTimer* Timer1;

    Database Src;   // "SourceDB": the folder of the source table
    Database Dst;   // "DestDB": the Kelvor database

    // TImportOptions
    bool PricesOnly() const override;
    bool DeleteGroup(TCardGroup Group) const override;
    bool StoreGroup(TCardGroup Group) const override;

    // The handlers. Those that fail raise; the window's own slots show the message in the
    // application's error box.
    void FormShow();
    void ConnectDatabase();
    void Timer1Timer();
    void SpeedButton1Click();
    void Button1Click();
    void OptCenyClick();
    void BtImportClick();
    // A supplier was taken over (from the lookup window or the typed text): its ID_PARTNER
    // becomes SupplierID. An empty value (the edit was emptied and left) chooses none.
    void LPPartnerLookup(QObject* Sender, DataSet* TargetDataSet, const QStringList& Columns, const QStringList& Values);
    void OnProgress(int Step, int Steps, const QString& Text);
    void OnProgressDetail(int Position, int Count, const QString& Text);

    // An import is in progress: every input is disabled and the window cannot be closed.
    bool Running() const { return running_; }

    // SIGTERM, SIGINT or SIGHUP asked the program to end: a running import ends as its abort
    // ends it and the program after it, without the result; an idle window closes at once.
    void EndOnSignal();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildSupplierPicker();
    // Enables or disables everything the user could change or start.
    void setInputsEnabled(bool on);
    QCheckBox* deleteBox(TCardGroup Group) const;
    QCheckBox* storeBox(TCardGroup Group) const;

    // Label5 with a row's figures, as the pacer passes them on.
    void ShowRowProgress(int Position, int Count);

    QString chosenFile_;   // the file the dialog returned last
    bool running_ = false;
    TImpVarianta* runningJob_ = nullptr;
    bool ending_ = false;   // a signal asked the program to end
    TProgressPacer RowPacer_{[this](int Position, int Count) { ShowRowProgress(Position, Count); }};
};
