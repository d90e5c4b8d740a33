#pragma once
// Money rounding, access to the published properties of an object by name, and removal of
// repeated texts from a list.
//
// "Published" properties are those the class declares with Q_PROPERTY; property names are
// matched case-insensitively. A name that no such property bears gives the empty result or
// no effect, never an error. Events are properties of type TNotifyEvent.

#include <QMetaProperty>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// An event handler taking the sender; empty when none is assigned.
using TNotifyEvent = std::function<void(QObject* Sender)>;
Q_DECLARE_METATYPE(TNotifyEvent)

// Rounds Value to the step with code Step (0: 0.50, 1: 1, 2: 5, 3: 10, 4: 0.10, 5: 0.01, other:
// none) in the style Style (0: none, 1: nearest, 2: up, 3: down; other: Exception
// "Neznámý styl zaokrouhlování"), then to whole cents (half cents to the even cent).
// Difference receives the result minus the value (with step 1 the value rounded to cents).
// Style 0 and a zero value return Value unchanged with Difference 0. A negative amount rounds
// as its absolute value mirrored ("up" is towards zero). The rounding is exact on the amount's
// decimal form at double precision (15 significant digits), so an amount that lies on the step
// stays there and halves are ties; amounts of 10^16 and more are returned unchanged.
long double RoundMoney(unsigned char Style, unsigned char Step, double& Difference, long double Value);

// The published property PropName of Instance; none for no instance or no such property.
std::optional<QMetaProperty> FindPropByName(const QObject* Instance, const QString& PropName);
// The event held by a published event property; empty for no instance or no such property.
TNotifyEvent GetMethodPropByName(QObject* Instance, const QString& PropName);
// Writes an event property; nothing for no instance or no such property.
void SetMethodPropByName(QObject* Instance, const QString& PropName, const TNotifyEvent& Method);
// The object held by a published property of a QObject pointer type, or nullptr.
QObject* GetObjectPropByName(QObject* Instance, const QString& PropName);
// The text of a published QString property, or the empty text.
QString GetStrPropByName(QObject* Instance, const QString& PropName);
// Writes an ordinal property (integer, Boolean, enumeration or flags) when its current value
// differs; nothing for no instance, no such property or a property of another type.
void SetOrdPropByName(QObject* Instance, const QString& PropName, qint64 Value);

// Deletes the later exact (case-sensitive) repetitions of every text, keeping the first
// occurrence and the order.
void RemoveDuplicateStrings(QStringList& List);
