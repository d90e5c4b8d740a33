#include "import/Qel_Import_LookupList.h"

#include "foundation/QEL_String_Utilities_SortKey.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
    Keys = QString();
    SortKeys = QByteArray();
    Cells = QByteArray();
    std::vector<quint32>{0}.swap(KeyStart);
    std::vector<quint32>().swap(SortKeyEnd);
    std::vector<quint32>().swap(CellEnd);
    std::vector<QVariant>().swap(Others);
    std::vector<quint32>().swap(Order);
    ColumnNames.clear();
    Current = -1;
}

namespace {

template <typename T>
void AppendRaw(QByteArray& Out, T Value)
{
    Out.append(reinterpret_cast<const char*>(&Value), qsizetype(sizeof Value));
}

template <typename T>
T ReadRaw(const char*& P)
{
    T value;
    std::memcpy(&value, P, sizeof value);
    P += sizeof value;
    return value;
}

// A length in 7-bit groups, the lowest first; the top bit marks that another group follows.
void AppendLength(QByteArray& Out, quint32 N)
{
    for (; N >= 0x80; N >>= 7)
        Out.append(char((N & 0x7F) | 0x80));
    Out.append(char(N));
}

quint32 ReadLength(const char*& P)
{
    quint32 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*P++);
        n |= quint32(b & 0x7F) << shift;
        if (b < 0x80)
            return n;
    }
}

bool FitsInt(qint64 N)
{
    return N >= std::numeric_limits<qint32>::min() && N <= std::numeric_limits<qint32>::max();
}

} // namespace

void TQELLookupList::AppendCell(const QVariant& Value, QStringView Key)
{
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        Cells.append(char(cNull));
        return;
    case QMetaType::Int:
        Cells.append(char(cInt));
        AppendRaw(Cells, qint32(Value.toInt()));
        return;
    case QMetaType::LongLong: {
        const qint64 n = Value.toLongLong();
        Cells.append(char(FitsInt(n) ? cLongLongAsInt : cLongLong));
        if (FitsInt(n))
            AppendRaw(Cells, qint32(n));
        else
            AppendRaw(Cells, n);
        return;
    }
    case QMetaType::Double: {
        // A whole number in the range of int is kept in four bytes (not a negative zero,
        // which would come back without its sign).
        const double d = Value.toDouble();
        const bool whole = d >= std::numeric_limits<qint32>::min() && d <= std::numeric_limits<qint32>::max()
            && double(qint32(d)) == d && !(d == 0 && std::signbit(d));
        Cells.append(char(whole ? cDoubleAsInt : cDouble));
        if (whole)
            AppendRaw(Cells, qint32(d));
        else
            AppendRaw(Cells, d);
        return;
    }
    case QMetaType::Bool:
        Cells.append(char(Value.toBool() ? cTrue : cFalse));
        return;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(Value.constData());
        if (text.isNull()) {
            Cells.append(char(cNullText));
        } else if (text == Key) {
            Cells.append(char(cKeyText));
        } else {
            Cells.append(char(cText));
            AppendLength(Cells, quint32(text.size()));
            Cells.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        }
        return;
    }
    default:
        Cells.append(char(cOther));
        AppendRaw(Cells, quint32(Others.size()));
        Others.push_back(Value);
        return;
    }
}

const char* TQELLookupList::NextCell(const char* P)
{
    switch (static_cast<unsigned char>(*P++)) {
    case cInt:
    case cLongLongAsInt:
    case cDoubleAsInt:
    case cOther:
        return P + 4;
    case cLongLong:
    case cDouble:
        return P + 8;
    case cText: {
        const quint32 length = ReadLength(P);
        return P + size_t(length) * sizeof(char16_t);
    }
    default:
        return P;
    }
}

QVariant TQELLookupList::CellValue(quint32 Row, const char* P) const
{
    switch (static_cast<unsigned char>(*P++)) {
    case cNull:
        return QVariant();
    case cInt:
        return QVariant(int(ReadRaw<qint32>(P)));
    case cLongLong:
        return QVariant(qlonglong(ReadRaw<qint64>(P)));
    case cLongLongAsInt:
        return QVariant(qlonglong(ReadRaw<qint32>(P)));
    case cDouble:
        return QVariant(ReadRaw<double>(P));
    case cDoubleAsInt:
        return QVariant(double(ReadRaw<qint32>(P)));
    case cFalse:
        return QVariant(false);
    case cTrue:
        return QVariant(true);
    case cText: {
        const quint32 length = ReadLength(P);
        QString text(qsizetype(length), Qt::Uninitialized);
        std::memcpy(text.data(), P, size_t(length) * sizeof(char16_t));
        return QVariant(text);
    }
    case cNullText:
        return QVariant(QString());
    case cKeyText:
        return QVariant(KeyText(Row).toString());
    default:
        return Others[ReadRaw<quint32>(P)];
    }
}

QStringView TQELLookupList::KeyText(quint32 Row) const
{
    return QStringView(Keys).mid(KeyStart[Row], KeyStart[Row + 1] - KeyStart[Row]);
}

QByteArrayView TQELLookupList::SortKey(quint32 Row) const
{
    const quint32 start = Row == 0 ? 0 : SortKeyEnd[Row - 1];
    return QByteArrayView(SortKeys.constData() + start, SortKeyEnd[Row] - start);
}

void TQELLookupList::AddRow(const QString& Key, const QVector<QVariant>& Values)
{
    const quint32 row = quint32(Order.size());
    Keys += Key;
    KeyStart.push_back(quint32(Keys.size()));
    AppendCzechSortKey(Key, SortKeys);
    SortKeyEnd.push_back(quint32(SortKeys.size()));
    for (const QVariant& v : Values)
        AppendCell(v, Key);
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
    // What stays for the searches, without the room kept for growing (given back in place).
    Keys.squeeze();
    SortKeys.squeeze();
    Cells.squeeze();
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
    const char* p = Cells.constData() + (row == 0 ? 0 : CellEnd[row - 1]);
    const char* const end = Cells.constData() + CellEnd[row];
    int count = 0;
    for (; p != end; ++count, p = NextCell(p))
        if (count == Column)
            return CellValue(row, p);
    throw Exception(QStringLiteral("Sloupec %1 není ve výsledku dotazu (sloupců: %2)").arg(Column).arg(count));
}
