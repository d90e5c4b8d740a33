#include "controls/filter/QEL_DB_Dialogs_Filter.h"

#include "controls/filter/QELDBFilterDialog.h"

#include <QApplication>

TQELDBFilterDialog::TQELDBFilterDialog(QObject* Owner) : QObject(Owner) {}

bool TQELDBFilterDialog::Execute(DataSet* DataSet, const QString& IniFileName)
{
    TDlgFilter Dlg(QApplication::activeWindow());
    Dlg.setWindowTitle(Caption);
    Dlg.SetIniFileName(IniFileName);
    Dlg.SetDataSet(DataSet);
    Dlg.OnFilterChange = [this](TQELUserFilter* UserFilter) {
        if (OnFilterChange)
            OnFilterChange(this, UserFilter);
    };
    return Dlg.exec() == QDialog::Accepted;
}
