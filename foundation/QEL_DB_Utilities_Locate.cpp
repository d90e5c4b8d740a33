#include "foundation/QEL_DB_Utilities_Locate.h"

#include "foundation/QEL_DB_Tables_BusyCursor.h"
#include "platform/Exception.h"
#include "platform/db/ValueText.h"
#include "platform/text/CodePage.h"
#include "platform/ui/MessageService.h"

#include <cstring>
#include <vector>

namespace {

const IndexDef* namedIndex(Table* table, bool withFields)
{
    for (const IndexDef& def : table->indexDefs())
        if (def.name.compare(table->indexName(), Qt::CaseInsensitive) == 0 && (!withFields || !def.fields.isEmpty()))
            return &def;
    return nullptr;
}

template <class T>
T read(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The memo of the record in `record` (read by the engine cursor) matched against Search.
bool MatchMemoText(hDBICur cursor, char* record, std::uint16_t fieldNo, const QString& Search, bool CaseSensitive,
                   int MatchType)
{
    if (DbiOpenBlob(cursor, record, fieldNo, dbiREADONLY) != DBIERR_NONE) {
        MessageService::information(QStringLiteral("Nelze vytvořit blob..."));
        return false;
    }
    std::uint32_t size = 0;
    QByteArray bytes;
    try {
        Check(DbiGetBlobSize(cursor, record, fieldNo, &size));
        bytes.resize(qsizetype(size));
        std::uint32_t read = 0;
        if (size > 0)
            Check(DbiGetBlob(cursor, record, fieldNo, 0, size, bytes.data(), &read));
        bytes.truncate(qsizetype(read));
    } catch (...) {
        DbiFreeBlob(cursor, record, fieldNo);
        throw;
    }
    DbiFreeBlob(cursor, record, fieldNo);
    return MatchFieldText(CodePage::windows1250().decode(bytes), Search, MatchType, CaseSensitive);
}

} // namespace

bool MatchFieldText(const QString& FieldText, const QString& Search, int MatchType, bool CaseSensitive)
{
    const QString text = CaseSensitive ? FieldText : FieldText.toUpper();
    switch (MatchType) {
    case 0: return text == Search;
    case 1: return text.startsWith(Search);
    case 2: return text.contains(Search);
    default: return false;
    }
}

QString RawFieldToText(const Field* Field, const void* Buffer)
{
    switch (Field->dataType()) {
    case ftString: case ftFixedChar: case ftWideString:
        return CodePage::windows1250().decode(static_cast<const char*>(Buffer),
                                               qsizetype(::strnlen(static_cast<const char*>(Buffer), size_t(Field->size() > 0 ? Field->size() : 255))));
    case ftSmallint: return QString::number(read<std::int16_t>(Buffer));
    case ftWord: return QString::number(read<std::uint16_t>(Buffer));
    case ftInteger: case ftAutoInc: return QString::number(read<std::int32_t>(Buffer));
    case ftBoolean: return read<std::int16_t>(Buffer) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat: case ftCurrency: case ftBCD: return numberToText(read<double>(Buffer));
    case ftLargeint: return QString::number(qlonglong(std::llround(read<double>(Buffer))));
    case ftDate: return dateToText(nativeDate(read<std::int32_t>(Buffer)));
    case ftTime: return timeToText(QTime::fromMSecsSinceStartOfDay(read<std::int32_t>(Buffer)));
    case ftDateTime: return dateToText(nativeToVariant(fldTIMESTAMP, Buffer, 8).toDateTime().date());
    default: return {};
    }
}

bool IsIndexCaseSensitive(Table* Table)
{
    const IndexDef* def = namedIndex(Table, false);
    return def && !def->has(ixCaseInsensitive);
}

bool IndexFirstFieldExists(Table* Table)
{
    const IndexDef* def = namedIndex(Table, true);
    return def && !def->fieldList().isEmpty() && Table->findField(def->fieldList().first());
}

bool LocateInDataSet(bool First, DataSet* DataSet, const QString& FieldName, bool CaseSensitive, int MatchType,
                     const QString& Text)
{
    if (!DataSet)
        return false;
    DataSet->checkBrowseMode();
    Field* field = DataSet->findField(FieldName);
    if (!field) {
        MessageService::warning(QStringLiteral("Pole ") + FieldName + QStringLiteral(" nebylo nalezeno."));
        return false;
    }
    DataSet->updateCursorPos();
    const QString search = CaseSensitive ? Text : Text.toUpper();
    const bool isMemo = field->dataType() == ftMemo;
    const bool isString = field->dataType() == ftString;

    bool oneRecord = false;
    auto* table = dynamic_cast<Table*>(DataSet);
    if (table && !isMemo) {
        table->updateIndexDefs();
        const QString fieldText = CaseSensitive ? field->asString() : field->asString().toUpper();
        const QStringList index = table->indexFieldList();
        if (!index.isEmpty() && IndexFirstFieldExists(table) && field->fieldName().compare(index.first(), Qt::CaseInsensitive) == 0) {
            const bool caseFits = CaseSensitive == IsIndexCaseSensitive(table);
            if (MatchType == 0) {
                if ((First || fieldText != search) && field->dataType() != ftBoolean && (!isString || caseFits)) {
                    TBusyCursor busy;
                    return table->findKey({search});
                }
            } else if (MatchType == 1 && isString && caseFits) {
                oneRecord = true;
                const QString key = table->indexField(0)->asString();
                if (First || !MatchFieldText(key, search, 1, CaseSensitive)) {
                    // A next search never goes back: what follows the current key sorts after it.
                    if (!First && (search < (CaseSensitive ? key : key.toUpper()) || search < key))
                        return false;
                    TBusyCursor busy;
                    table->findNearest({search});
                    return MatchFieldText(table->indexField(0)->asString(), search, 1, CaseSensitive);
                }
            }
        }
    }

    // Scan through the engine cursor.
    const QByteArray bookmark = DataSet->bookmark();
    TBusyCursor busy;
    bool found = false;
    try {
        hDBICur cursor = DataSet->handle();
        CURProps props;
        Check(DbiGetCursorProps(cursor, props));
        std::vector<FLDDesc> descs(props.iFields);
        Check(DbiGetFieldDescs(cursor, descs.data()));
        // A calculated or lookup field has no place in the engine's records: its raw text is
        // empty.
        const bool inRecord = field->fieldNo() >= 1 && field->fieldNo() <= int(descs.size());
        const std::uint16_t fieldNo = std::uint16_t(inRecord ? field->fieldNo() : 0);
        std::vector<char> record(props.iRecBufSize);
        std::vector<char> value(std::max<size_t>(inRecord ? descs[fieldNo - 1].iLen : 0, 8) + 1, 0);
        if (First) {
            DataSet->first();
            DataSet->updateCursorPos();
            if (!DataSet->isEmpty() && MatchFieldText(field->asString(), search, MatchType, CaseSensitive)) {
                DataSet->resync();
                found = true;
            } else {
                DataSet->updateCursorPos();
            }
        }
        while (!found && DbiGetNextRecord(cursor, dbiNOLOCK, record.data(), nullptr) == DBIERR_NONE) {
            bool match;
            if (isMemo && inRecord) {
                match = MatchMemoText(cursor, record.data(), fieldNo, search, CaseSensitive, MatchType);
            } else {
                bool blank = !inRecord;
                std::fill(value.begin(), value.end(), 0);
                if (inRecord)
                    DbiGetField(cursor, fieldNo, record.data(), value.data(), &blank);
                match = MatchFieldText(blank ? QString() : RawFieldToText(field, value.data()), search, MatchType, CaseSensitive);
            }
            if (match) {
                DataSet->resync();
                found = true;
            } else if (oneRecord) {
                break;
            }
        }
    } catch (...) {
        if (!found && !bookmark.isEmpty())
            DataSet->gotoBookmark(bookmark);
        throw;
    }
    if (!found && !bookmark.isEmpty())
        DataSet->gotoBookmark(bookmark);
    return found;
}
