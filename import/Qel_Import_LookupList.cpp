#include "import/Qel_Import_LookupList.h"

#include "foundation/QEL_String_Utilities_SortKey.h"
#include "platform/Exception.h"

#include <algorithm>

namespace {
// Closes the query however loading ends.
struct CloseOnExit {
    DataSet& ds;
    ~CloseOnExit()
    {
        try {
            ds.close();
        } catch (...) {
        }
    }
};
} // namespace

TQELLookupList::TQELLookupList(const QString& DatabaseName)
{
    Query_.setDatabaseName(DatabaseName);
}

TQELLookupList::~TQELLookupList()
{
    Clear();
}

void TQELLookupList::Clear()
{
    Rows.clear();
    ColumnNames.clear();
    Current = -1;
}

void TQELLookupList::AddRow(const QString& Key, QVector<QVariant> Values)
{
    Rows.push_back({Key, CzechSortKey(Key), std::move(Values)});
}

void TQELLookupList::Load(const QString& KeyField, const QString& SQL)
{
    Clear();
    Query_.close();
    Query_.setSql(SQL);
    Query_.open();
    CloseOnExit closer{Query_};

    const int columns = Query_.fieldCount();
    int keyColumn = -1;
    for (int i = 0; i < columns; ++i) {
        const QString& name = Query_.field(i)->fieldName();
        if (keyColumn < 0 && name == KeyField)
            keyColumn = i;
        ColumnNames.append(name);
    }
    for (; !Query_.eof(); Query_.next()) {
        if (keyColumn < 0)
            throw EDatabaseError(QStringLiteral("Klíčová položka '%1' není ve výsledku dotazu: %2").arg(KeyField, SQL));
        QVector<QVariant> values(columns);
        for (int i = 0; i < columns; ++i)
            values[i] = Query_.recordValue(i);
        AddRow(Query_.field(keyColumn)->asString(), std::move(values));
    }
    SortRows();
}

void TQELLookupList::SortRows()
{
    // Keys equal without regard to case keep the same spellings together, so that the rows
    // of one exact key stand side by side; equal keys keep their query order.
    std::stable_sort(Rows.begin(), Rows.end(), [](const TLookupRow& a, const TLookupRow& b) {
        const int c = a.SortKey.compare(b.SortKey);
        return c != 0 ? c < 0 : a.Key < b.Key;
    });
}

bool TQELLookupList::Find(const QString& Key)
{
    Current = -1;
    const QByteArray key = CzechSortKey(Key);
    // Binary search without regard to case: stops at the first row that compares equal.
    int lo = 0, hi = int(Rows.size()) - 1, p = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = Rows[size_t(mid)].SortKey.compare(key);
        if (c < 0) {
            lo = mid + 1;
        } else if (c > 0) {
            hi = mid - 1;
        } else {
            p = mid;
            break;
        }
    }
    if (p < 0)
        return false;
    // Back to the first row whose key is exactly the same text as the one hit.
    const QString& hit = Rows[size_t(p)].Key;
    while (p > 0 && Rows[size_t(p - 1)].Key == hit)
        --p;
    Current = p;
    return true;
}

QVariant TQELLookupList::GetValue(int Column) const
{
    if (Current < 0)
        throw Exception(QStringLiteral("Nebyl nalezen aktuální záznam..."));
    const QVector<QVariant>& values = Rows[size_t(Current)].Values;
    if (Column < 0 || Column >= values.size())
        throw Exception(QStringLiteral("Sloupec %1 není ve výsledku dotazu (sloupců: %2)").arg(Column).arg(values.size()));
    return values[Column];
}
