#pragma once
// A data-aware memo: shows the text of one field of a data source's current record and, while
// EditEnabled, lets the user change it (the first change puts the dataset into edit mode, or
// into a new record where it has none, keeping what was typed; a dataset whose edit fails
// keeps the field's text and the error goes to the application's error box). Where the field
// cannot be changed (no field, a read-only one, or a dataset that cannot be modified) the memo
// is read-only: typed keys are ignored quietly. The text typed goes into the field when the
// dataset asks for it (before it posts the record or checks browse mode) and when the memo is
// left; a text the field does not take stays in the memo and its error goes to the error box
// (and stops the post).
//
// EditEnabled False makes the memo read-only, leaves it out of the Tab order and gives it the
// colour of its parent.

#include "platform/db/FieldDataLink.h"

#include <QPlainTextEdit>

class DataSource;

class TQELDBMemo : public QPlainTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)
    Q_PROPERTY(bool EditEnabled READ GetEditEnabled WRITE SetEditEnabled)

public:
    explicit TQELDBMemo(QWidget* Parent = nullptr);

    DataSource* GetDataSource() const { return FDataLink.dataSource(); }
    void SetDataSource(DataSource* Value) { FDataLink.setDataSource(Value); }
    QString GetDataField() const { return FDataLink.fieldName(); }
    void SetDataField(const QString& Value) { FDataLink.setFieldName(Value); }
    bool GetEditEnabled() const { return FEditEnabled; }
    void SetEditEnabled(bool Value);

protected:
    void changeEvent(QEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void DataChange();
    void UserChange();
    void UpdateData();
    void ApplyReadOnly();
    void ApplyColor();

    FieldDataLink FDataLink;
    bool FEditEnabled = true;
    bool FShowing = false;   // the memo is showing the field's value
};
