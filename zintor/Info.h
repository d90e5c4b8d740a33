#pragma once
// TFrmInfo: the window that describes the supplier product table to the user: one row per
// column (name, type letter, size, whether it is required, description), a description that
// runs over several lines continuing in rows whose first columns are empty.
//
// Closing the window frees it: create it with new, show it modally (exec) and do not delete
// it afterwards.

#include <QDialog>

class QTreeWidget;

class TFrmInfo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmInfo(QWidget* Owner = nullptr);

    QTreeWidget* ListView1 = nullptr;
};
