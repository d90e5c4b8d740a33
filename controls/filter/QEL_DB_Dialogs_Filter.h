#pragma once
// The filter dialog component: runs TDlgFilter modally for a dataset (the filter command of
// the dataset command manager).

#include <QObject>
#include <QString>
#include <functional>

class DataSet;
class TQELUserFilter;

class TQELDBFilterDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(int HelpContext MEMBER HelpContext)
public:
    explicit TQELDBFilterDialog(QObject* Owner = nullptr);

    QString Caption = QStringLiteral("Filtrování");
    int HelpContext = 0;
    // After each change of the filters or the applied filter (Sender, the user filter).
    std::function<void(QObject* Sender, TQELUserFilter* UserFilter)> OnFilterChange;

    // Shows the saved filters of DataSet (kept under IniFileName; empty: not kept); true when
    // the dialog closed with OK.
    bool Execute(DataSet* DataSet, const QString& IniFileName);
};
