#include "import/Qel_Import_Variants.h"

#include "platform/Exception.h"

void TVariants::Add(const QString& Name, const QVariant& Value)
{
    Items.append({Name, Value});
}

int TVariants::IndexOf(const QString& Name) const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TVariants::TVariantEntry& TVariants::Entry(int Index) const
{
    if (Index < 0 || Index >= Items.size())
        throw Exception(QStringLiteral("Index seznamu je mimo rozsah (%1)").arg(Index));
    return Items[Index];
}

QVariant TVariants::GetValue(int Index) const
{
    return Entry(Index).Value;
}

QString TVariants::GetName(int Index) const
{
    return Entry(Index).Name;
}
