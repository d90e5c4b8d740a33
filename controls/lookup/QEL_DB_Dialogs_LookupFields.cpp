#include "controls/lookup/QEL_DB_Dialogs_LookupFields.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupParams.h"
#include "foundation/QEL_DB_Tables.h"
#include "foundation/QEL_DB_Utilities.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"

namespace {

bool isFloatType(FieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD;
}

bool isDateTimeType(FieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime;
}

} // namespace

TLookupColumn TLookupColumn::Parse(const QString& Line)
{
    TLookupColumn c;
    c.FieldName = Line.section(u'|', 0, 0);
    c.Label = Line.section(u'|', 1, 1);
    const QString width = Line.section(u'|', 2, 2);
    bool ok = false;
    c.Width = width.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(width));
    c.Format = Line.section(u'|', 3, 3);
    return c;
}

QVector<TLookupColumn> ParseLookupColumns(const QStringList& DisplayFields)
{
    QVector<TLookupColumn> columns;
    columns.reserve(DisplayFields.size());
    for (const QString& line : DisplayFields)
        columns.append(TLookupColumn::Parse(line));
    return columns;
}

QStringList LookupColumnNames(const QStringList& Lines)
{
    QStringList names;
    names.reserve(Lines.size());
    for (const QString& line : Lines)
        names.append(line.section(u'|', 0, 0));
    return names;
}

QVector<FieldDisplay> LookupFieldDisplays(const FieldDefs& Defs, const QVector<TLookupColumn>& Columns,
                                          const QStringList& Hidden)
{
    QVector<FieldDisplay> displays;
    for (const TLookupColumn& c : Columns) {
        FieldDisplay d;
        d.name = c.FieldName;
        d.label = c.Label;
        d.width = c.Width;
        const auto def = std::find_if(Defs.begin(), Defs.end(), [&](const FieldDef& f) {
            return f.name.compare(c.FieldName, Qt::CaseInsensitive) == 0;
        });
        const FieldType type = def == Defs.end() ? ftUnknown : def->type;
        if (isFloatType(type)) {
            d.format = c.Format;
        } else if (isDateTimeType(type)) {
            d.format = c.Format.isEmpty() ? QStringLiteral("dd.mm.yyyy") : c.Format;
            d.alignment = Qt::AlignRight;
        } else if (isBlobType(type) && c.Format == QLatin1String("R")) {
            d.tag = kRichTextFieldTag;
        }
        displays.append(d);
    }
    for (const QString& name : Hidden) {
        FieldDisplay d;
        d.name = name;
        d.visible = false;
        displays.append(d);
    }
    return displays;
}

QStringList LookupHiddenFields(const QVector<TLookupColumn>& Columns, const QStringList& Extra)
{
    QStringList hidden;
    for (const QString& name : Extra) {
        const bool shown = std::any_of(Columns.begin(), Columns.end(), [&](const TLookupColumn& c) {
            return c.FieldName.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!shown && !hidden.contains(name, Qt::CaseInsensitive))
            hidden.append(name);
    }
    return hidden;
}

void CheckLookupFields(DataSet* DataSet, const QVector<TLookupColumn>& Columns, const QStringList& Hidden)
{
    QStringList names;
    for (const TLookupColumn& c : Columns)
        names.append(c.FieldName);
    names += Hidden;
    if (DataSet->active()) {
        for (const QString& name : names)
            DataSet->fieldByName(name);
        return;
    }
    const FieldDefs defs = DataSet->fieldDefList();
    for (const QString& name : names) {
        const bool found = std::any_of(defs.begin(), defs.end(), [&](const FieldDef& d) {
            return d.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!found) {
            const auto* query = dynamic_cast<const Query*>(DataSet);
            const QString what = query ? query->sqlText() : GetDataSetTableName(DataSet);
            throw EDatabaseError(QStringLiteral("%1: Položka '%2' nebyla nalezena").arg(what, name));
        }
    }
}

QString LookupProbeLine(const QStringList& SqlText, const QString& Name, bool SQLBased)
{
    QString line = SqlText.join(u'\n').toUpper().contains(QLatin1String("WHERE")) ? QStringLiteral("and ")
                                                                                  : QStringLiteral("where ");
    line += Name;
    if (Name.contains(QLatin1String("DATUM")))
        line += QStringLiteral("='1.1.1'");
    else if (SQLBased)
        line += QStringLiteral("='0' collate PXW_CSY");
    else
        line += QStringLiteral("='0'");
    return line;
}

QString LookupTableName(const QString& LookupTable)
{
    return LookupTable.section(u'.', 0, 0);
}

QString FindLookupUniqueField(TQELTable* Table, const QString& LookupTable)
{
    QString unique = GetUniqueIndexFields(Table);
    if (!unique.isEmpty()) {
        Table->ViewPrefix.clear();
        return unique;
    }
    QString name = Table->GetTableName();
    QString prefix = LookupTable.section(u';', 1, 1);
    if (prefix.isEmpty())
        prefix = QStringLiteral("VIEW_");
    const QString upper = name.toUpper();
    if (const qsizetype at = upper.indexOf(prefix); at >= 0) {
        name = upper;
        name.remove(at, prefix.size());
        Table->ViewPrefix = prefix;
    }
    const QString wanted = QStringLiteral("ID_") + name.toUpper();
    for (const FieldDef& def : Table->fieldDefList())
        if (def.name == wanted)
            return def.name;
    return {};
}

void SetLookupParams(TQELDataSetCore* Core, TQELLookupParams* Params, bool SortEnabled)
{
    TFilterParams* filter = Core->GetFilter();
    TSortParams* sort = Core->GetSort();
    filter->Params().clear();
    filter->UserList().clear();
    sort->Params().clear();
    sort->UserList().clear();
    if (!Params->LookupFilterParams().isEmpty())
        filter->Params() = Params->LookupFilterParams();
    filter->Changed = true;
    if (SortEnabled) {
        if (!Params->LookupSortParams().isEmpty())
            sort->Params() = Params->LookupSortParams();
        if (!Params->LookupDisplayFields().isEmpty() && sort->Params().isEmpty())
            sort->UserList().append(Params->LookupDisplayFields().front().section(u'|', 0, 0));
    }
    sort->Changed = true;
    filter->SetActive(true);
    sort->SetActive(SortEnabled);
}

QStringList LookupFieldValues(DataSet* DataSet, const QStringList& Names)
{
    QStringList values;
    values.reserve(Names.size());
    for (const QString& name : Names)
        values.append(DataSet->fieldByName(name).asString());
    return values;
}
