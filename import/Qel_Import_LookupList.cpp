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
    // Frees the buffers: a list holds data only while its step runs.
    Texts = QString();
    SortKeys = QByteArray();
    std::vector<quint32>().swap(KeyStart);
    std::vector<quint32>().swap(KeyLength);
    std::vector<quint32>().swap(SortKeyEnd);
    std::vector<quint32>().swap(CellEnd);
    std::vector<TCell>().swap(Cells);
    std::vector<QVariant>().swap(Others);
    std::vector<quint32>().swap(Order);
    ColumnNames.clear();
    Current = -1;
}

TQELLookupList::TCell TQELLookupList::MakeCell(const QVariant& Value, QStringView Key)
{
    TCell cell;
    cell.i = 0;
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        cell.kind = TCell::Null;
        break;
    case QMetaType::Int:
        cell.kind = TCell::Int;
        cell.i = Value.toInt();
        break;
    case QMetaType::LongLong:
        cell.kind = TCell::LongLong;
        cell.i = Value.toLongLong();
        break;
    case QMetaType::Double:
        cell.kind = TCell::Double;
        cell.d = Value.toDouble();
        break;
    case QMetaType::Bool:
        cell.kind = TCell::Bool;
        cell.i = Value.toBool() ? 1 : 0;
        break;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(Value.constData());
        if (text.isNull()) {
            cell.kind = TCell::NullText;
        } else if (text == Key) {
            cell.kind = TCell::KeyText;
        } else {
            cell.kind = TCell::Text;
            cell.text = {quint32(Texts.size()), quint32(text.size())};
            Texts += text;
        }
        break;
    }
    default:
        cell.kind = TCell::Other;
        cell.i = qint64(Others.size());
        Others.push_back(Value);
        break;
    }
    return cell;
}

QVariant TQELLookupList::CellValue(quint32 Row, const TCell& Cell) const
{
    switch (Cell.kind) {
    case TCell::Null:
        return QVariant();
    case TCell::Int:
        return QVariant(int(Cell.i));
    case TCell::LongLong:
        return QVariant(qlonglong(Cell.i));
    case TCell::Double:
        return QVariant(Cell.d);
    case TCell::Bool:
        return QVariant(Cell.i != 0);
    case TCell::Text:
        return QVariant(QStringView(Texts).mid(Cell.text.start, Cell.text.length).toString());
    case TCell::NullText:
        return QVariant(QString());
    case TCell::KeyText:
        return QVariant(KeyText(Row).toString());
    case TCell::Other:
        break;
    }
    return Others[size_t(Cell.i)];
}

QStringView TQELLookupList::KeyText(quint32 Row) const
{
    return QStringView(Texts).mid(KeyStart[Row], KeyLength[Row]);
}

QByteArrayView TQELLookupList::SortKey(quint32 Row) const
{
    const quint32 start = Row == 0 ? 0 : SortKeyEnd[Row - 1];
    return QByteArrayView(SortKeys.constData() + start, SortKeyEnd[Row] - start);
}

void TQELLookupList::AddRow(const QString& Key, const QVector<QVariant>& Values)
{
    const quint32 row = quint32(KeyStart.size());
    KeyStart.push_back(quint32(Texts.size()));
    KeyLength.push_back(quint32(Key.size()));
    Texts += Key;
    AppendCzechSortKey(Key, SortKeys);
    SortKeyEnd.push_back(quint32(SortKeys.size()));
    for (const QVariant& v : Values)
        Cells.push_back(MakeCell(v, Key));
    CellEnd.push_back(quint32(Cells.size()));
    Order.push_back(row);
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
    QVector<QVariant> values(columns);
    for (; !Query_.eof(); Query_.next()) {
        if (keyColumn < 0)
            throw EDatabaseError(QStringLiteral("Klíčová položka '%1' není ve výsledku dotazu: %2").arg(KeyField, SQL));
        for (int i = 0; i < columns; ++i)
            values[i] = Query_.recordValue(i);
        AddRow(Query_.field(keyColumn)->asString(), values);
    }
    SortRows();
}

void TQELLookupList::SortRows()
{
    // Keys equal without regard to case keep the same spellings together, so that the rows
    // of one exact key stand side by side; equal keys keep their query order.
    std::stable_sort(Order.begin(), Order.end(), [this](quint32 a, quint32 b) {
        const int c = SortKey(a).compare(SortKey(b));
        return c != 0 ? c < 0 : KeyText(a) < KeyText(b);
    });
    // What stays for the searches, without the room kept for growing.
    Texts.squeeze();
    SortKeys.squeeze();
    Cells.shrink_to_fit();
}

bool TQELLookupList::Find(const QString& Key)
{
    Current = -1;
    SearchKey.resize(0);
    AppendCzechSortKey(Key, SearchKey);
    const QByteArrayView key(SearchKey);
    // Binary search without regard to case: stops at the first row that compares equal.
    int lo = 0, hi = int(Order.size()) - 1, p = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = SortKey(Order[size_t(mid)]).compare(key);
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
    const QStringView hit = KeyText(Order[size_t(p)]);
    while (p > 0 && KeyText(Order[size_t(p - 1)]) == hit)
        --p;
    Current = p;
    return true;
}

QVariant TQELLookupList::GetValue(int Column) const
{
    if (Current < 0)
        throw Exception(QStringLiteral("Nebyl nalezen aktuální záznam..."));
    const quint32 row = Order[size_t(Current)];
    const quint32 first = row == 0 ? 0 : CellEnd[row - 1];
    const int count = int(CellEnd[row] - first);
    if (Column < 0 || Column >= count)
        throw Exception(QStringLiteral("Sloupec %1 není ve výsledku dotazu (sloupců: %2)").arg(Column).arg(count));
    return CellValue(row, Cells[first + quint32(Column)]);
}
