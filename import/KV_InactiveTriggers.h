#pragma once
// The after-triggers that a conversion switches off, recorded in the user's settings store
// (key "Software\Dromal\Kelvor", section "InactiveTriggers") from just before they go off until
// they are on again. A run that never got to switch them on (the program killed, the machine
// down) leaves the record behind, and the next start of either program switches them on.

#include <QString>
#include <QStringList>

class QWidget;

// Records `names`, the triggers about to be switched off in the database `database` (its
// "SERVER NAME").
void RecordInactiveTriggers(const QString& database, const QStringList& names);
// The triggers are on again: the record goes.
void ForgetInactiveTriggers();

// At start-up: when a record is found, tells the user, switches the recorded triggers of that
// database on and forgets the record. When they cannot be switched on, says why and keeps the
// record for the next start.
void RestoreRecordedTriggers(QWidget* parent = nullptr);
