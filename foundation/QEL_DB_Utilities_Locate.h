#pragma once
// The locate engine behind the locate dialog: finds the first record, or the next one after
// the current record, whose field matches a text exactly (MatchType 0), from the left (1) or
// anywhere (2), with or without regard to letter case.
//
// On a table ordered by a named index whose first field is the searched field it seeks
// through the index (find key, find nearest) when the index compares letter case as the
// search does; otherwise it reads the records after the current one through the dataset's
// engine cursor as raw native values and moves the dataset only to a match. When nothing is
// found the dataset stays where it was. A field the dataset lacks shows the warning
// "Pole <name> nebylo nalezeno." and gives false.
//
// Values are compared in their text form (ValueText.h: a date as "d.M.yyyy"); the scan reads
// memo texts of the records it walks.

#include "platform/db/DataSet.h"

#include <QString>

bool LocateInDataSet(bool First, DataSet* DataSet, const QString& FieldName, bool CaseSensitive, int MatchType,
                     const QString& Text);

// The parts, for the locate dialog and the tests.
// FieldText upper-cased unless CaseSensitive (Search comes prepared): 0 equal, 1 begins with
// Search, 2 contains it; other types false.
bool MatchFieldText(const QString& FieldText, const QString& Search, int MatchType, bool CaseSensitive);
// The text of a native field value (the field's type tells the form); empty for types
// without a text form here.
QString RawFieldToText(const Field* Field, const void* Buffer);
// The table's named index compares letter case (false when it has no such index).
bool IsIndexCaseSensitive(Table* Table);
// The first field of the table's named index is a field of the dataset.
bool IndexFirstFieldExists(Table* Table);
