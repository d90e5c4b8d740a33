#pragma once
// TVariants: named values in insertion order. Names compare without regard to case; adding
// never checks for an existing name, so lookups find the first of repeated names.

#include <QList>
#include <QString>
#include <QVariant>

class TVariants {
public:
    void Add(const QString& Name, const QVariant& Value);
    // Position of the first entry with that name; -1 when none.
    int IndexOf(const QString& Name) const;
    // Index out of range raises Exception.
    QVariant GetValue(int Index) const;
    QString GetName(int Index) const;
    int Count() const { return int(Items.size()); }
    void Clear() { Items.clear(); }

private:
    struct TVariantEntry {
        QString Name;
        QVariant Value;
    };
    const TVariantEntry& Entry(int Index) const;

    QList<TVariantEntry> Items;
};

// Null as the engine means it: no value at all (an invalid QVariant) or a null one.
inline bool IsNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}
