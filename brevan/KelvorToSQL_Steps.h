#pragma once
// The conversion steps as data: one entry per copied table, walked in order by TToSQL.
// An entry names what differs from a plain copy of the same-named old table: the rows
// cleared first, another source text, defaults, renamed columns and a field callback.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class DataSet;
class Field;
class TToSQL;

// A default of a destination column, filled when the column is still Null after the copy.
struct TStepDefault {
    enum Kind {
        Number,        // an integer
        Text,          // a string ('A', 'N', "HOT")
        Today,         // today's date without time, taken when the step starts
        OrgUnits,      // ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE from the job
        OrgUnitsArchive,  // ID_ZARIZENI_ARCHIV, ID_ODDELENI_ARCHIV, ID_PRACOVISTE_ARCHIV
    };
    Kind kind = Number;
    const char* column = nullptr;
    int number = 0;
    const char* text = nullptr;
};

using TStepFieldCallback = void (TToSQL::*)(Field* DestField, DataSet* Source, bool& Handled);

struct TConversionStep {
    int number = 0;
    const char* operation = nullptr;   // the job's operation that performs it: "ConvertAtribut"
    const char* caption = nullptr;     // shown as the current action
    const char* destination = nullptr; // Kelvor table
    quint8 options = 0;                // 0x0A: the engine empties the destination first
    std::vector<const char*> preDeletes;
    const char* sourceSql = nullptr;   // nullptr: "select * from " + destination in lower case
    std::vector<TStepDefault> defaults;
    std::vector<const char*> renames;  // "DEST=SOURCE"
    TStepFieldCallback callback = nullptr;
    const char* callbackName = nullptr;   // "SouborField", ...

    QString Operation() const { return QString::fromUtf8(operation); }
    QString Caption() const { return QString::fromUtf8(caption); }
    QString Destination() const { return QString::fromUtf8(destination); }
    // The text the step hands to the engine as its source.
    QString SourceSql() const;
};

// The 76 steps in the order of the run.
const std::vector<TConversionStep>& ConversionSteps();
// The step an operation performs ("ConvertPacient" or "TToSQL.ConvertPacient"), or nullptr.
const TConversionStep* FindConversionStep(const QString& Operation);
