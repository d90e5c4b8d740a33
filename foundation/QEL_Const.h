#pragma once
// Shared record and texts of the data-aware library: the parameter block of the lookup
// window's insert/edit/duplicate requests, the confirmation and error texts, and the names of
// the dataset states shown in the status bar.

#include <QString>
#include <array>

class DataSet;

// Sent by the lookup window with its insert, edit and duplicate requests to the owner of the
// lookup parameters. The sender creates it, clears it before use and reads FieldName back.
struct TEditLookupParams {
    bool Insert = false;          // insert and duplicate: true; edit: false
    QString FieldNames;           // field names joined with "|"
    QString FieldValues;          // the matching display texts joined with "|"
    QString FieldName;            // field of the lookup grid's selected column, else the key field
    QString DataField;            // the lookup edit's DataField
    ::DataSet* LookupDataSet = nullptr;   // the lookup window's dataset
    ::DataSet* DataSet = nullptr;         // dataset of the lookup edit's data source, or none

    void Clear() { *this = TEditLookupParams(); }
};

// Confirmations of the command manager.
inline const QString SCancelRecordQuestion = QStringLiteral("Stornovat záznam?");
inline const QString SCancelChangesQuestion = QStringLiteral("Stornovat změny?");
inline const QString SBookmarkOtherTable =
    QStringLiteral("Definovaná záložka nenáleží této tabulce a bude smazána.");
inline const QString SRevertRecordQuestion = QStringLiteral("Vrátit záznam?");
// Field buffer errors; %1 is the field name (QString::arg).
inline const QString SFieldUnknownType = QStringLiteral("Položka '%1' je neznámého typu");
inline const QString SFieldUnsupportedType = QStringLiteral("Položka '%1' je nepodporovaného typu");

// Indexed by the dataset state: inactive, browse, edit, insert, set key, calc fields, filter,
// new value, old value, current value, block read, internal calc, opening.
inline constexpr int DataSetStateCount = 13;
extern const std::array<QString, DataSetStateCount> DataSetStateNames;
// The name of a state number; empty for a number outside the table.
QString DataSetStateName(int state);
