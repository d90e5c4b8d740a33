// The lookup edit's typed-text check and its statements (the texts are built by
// QEL_DB_Controls_LookupSql).
//
// What differs from a plain reading of the statements:
//  - every outside value (typed text, key value, stored key) is a quoted literal in every form;
//  - one match, none or several is decided by the statement itself: its first two rows, read
//    once, give the match and whether it is the only one (no second statement counts them,
//    no estimated count is used); the rows are kept as texts, so the match is taken from them;
//  - on an SQL server "collate PXW_CSY" equality may regard case (Firebird 3 does): a typed
//    text that the statement does not find is looked up once more with both sides upper-cased
//    in that collation before the lookup window opens;
//  - a key value is compared exactly on an SQL server (KEY = 'value'), in a table lookup's
//    statement as in a query lookup's SQL text, as the display text of a stored key is looked
//    up: "collate PXW_CSY" on an integer key is refused by the server;
//  - the column a typed text is compared in, and the column a key's display text is read from,
//    is the position of its field in the statement's own select list.

#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupSql.h"
#include "foundation/QEL_DB_Tables_BusyCursor.h"
#include "foundation/QEL_DB_Utilities.h"
#include "foundation/QEL_DB_Utilities_Raw.h"
#include "platform/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/EngineCalls.h"
#include "platform/db/Field.h"
#include "platform/db/ValueText.h"
#include "platform/ui/ErrorBox.h"

namespace {

// Closes a statement's cursor on every way out.
struct CursorGuard {
    hDBICur Cursor = nullptr;
    ~CursorGuard() { CloseBDECursor(Cursor); }
};

// 1-based position of a name in a column list (without regard to case), 0 when absent.
int ColumnNumber(const QStringList& Columns, const QString& Name)
{
    for (qsizetype i = 0; i < Columns.size(); ++i)
        if (Columns.at(i).compare(Name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

// The first rows of a statement's answer, at most Limit of them, each as the texts of its
// columns (Null as an empty text). One statement read this far tells both whether the text is
// there and whether it is there once.
QList<TLookupRow> ReadRows(hDBICur Cursor, int Limit)
{
    QList<TLookupRow> rows;
    if (!Cursor)
        return rows;
    CURProps props;
    Check(DbiGetCursorProps(Cursor, props));
    std::vector<char> record(props.iRecBufSize);
    while (rows.size() < Limit) {
        const DBIResult r = DbiGetNextRecord(Cursor, dbiNOLOCK, record.data(), nullptr);
        if (r == DBIERR_BOF || r == DBIERR_EOF || r == DBIERR_KEYORRECDELETED)
            break;
        Check(r);
        TLookupRow row;
        for (std::uint16_t i = 1; i <= props.iFields; ++i) {
            QVariant v;
            GetBDEFieldValue(Cursor, i, record.data(), v);
            row << variantToText(v);
        }
        rows << row;
    }
    return rows;
}

// Column (1-based) of the first row of a statement's answer (an empty text without one).
QString FirstRowText(hDBICur Cursor, int Column)
{
    QVariant v;
    GetBDEFieldValue(Cursor, std::uint16_t(Column), nullptr, v);
    return variantToText(v);
}

// Column (1-based) of a row; an empty text when the statement answered no row. Column 0 (a
// name missing from the select list) and a column past the row's end are refused as the
// cursor's field reader refuses them.
QString RowText(const TLookupRow& Row, int Column)
{
    if (Column == 0)
        throw EDatabaseError(QStringLiteral("Field number is 1 based"));
    if (Row.isEmpty())
        return {};
    if (Column > Row.size())
        Check(DBIERR_OUTOFRANGE);
    return Row.at(Column - 1);
}

bool IsFloatField(const Field* f)
{
    return f && (f->dataType() == ftFloat || f->dataType() == ftCurrency || f->dataType() == ftBCD);
}

} // namespace

QString TQELDBLookupEdit::LookupTableName() const
{
    if (!FLookupParams)
        return {};
    if (!FLookupParams->LookupTable.isEmpty())
        return FLookupParams->LookupTable;
    if (DataSetType == dstQuery)
        return {};
    throw Exception(u'\'' + objectName() + QStringLiteral("' LookupTable není definována"));
}

QString TQELDBLookupEdit::LookupDatabaseName() const
{
    if (!FLookupParams)
        return {};
    if (!FLookupParams->DatabaseName.isEmpty())
        return FLookupParams->DatabaseName;
    throw Exception(u'\'' + objectName() + QStringLiteral("' LookupDatabase není definována"));
}

Database& TQELDBLookupEdit::LookupDatabase() const
{
    return Session::defaultSession().database(LookupDatabaseName());
}

QStringList TQELDBLookupEdit::LookupColumns() const
{
    QStringList columns;
    auto add = [&](const QString& name) {
        if (!name.isEmpty() && ColumnNumber(columns, name) == 0)
            columns << name;
    };
    const QStringList& outputs = FLookupParams->LookupOutputFields();
    if (!outputs.isEmpty())
        add(outputs.first());
    for (const QString& line : FLookupParams->LookupDisplayFields())
        add(line.section(u'|', 0, 0));
    for (qsizetype i = 1; i < outputs.size(); ++i)
        add(outputs.at(i));
    return columns;
}

TLookupCompare TQELDBLookupEdit::LookupCompare(bool KeyValue, bool SQLBased, bool Folded) const
{
    if (HasOption(loCaseSensitive))
        return TLookupCompare::CaseSensitive;
    if (!SQLBased)
        return TLookupCompare::Upper;
    // A stored key compares exactly on an SQL server: a collation cannot be applied to the
    // integer keys of the Kelvor tables (the server refuses the statement).
    if (KeyValue)
        return TLookupCompare::CaseSensitive;
    return Folded ? TLookupCompare::FoldedCollate : TLookupCompare::Collate;
}

QString TQELDBLookupEdit::AddLookupCondition(const QString& Value, const QString& BaseCondition, bool SQLBased,
                                             bool Folded) const
{
    const QString q = FLookupParams->SQL.join(QStringLiteral("\r\n"));
    QString comparison;
    if (!Value.isEmpty())
        comparison = LookupComparison(GetSelectFieldSource(KeyFieldName(), q), Value, LookupCompare(true, SQLBased, Folded));
    else if (const QString e = GetEditValue(); !e.isEmpty())
        comparison = LookupComparison(GetSelectFieldSource(DisplayFieldName(), q), e, LookupCompare(false, SQLBased, Folded));
    return InsertLookupCondition(q, BaseCondition, comparison, FLookupParams->LookupFilterParams());
}

QString TQELDBLookupEdit::TypedSearchText() const
{
    const QString t = GetEditValue();
    if (IsFloatField(FDataLink.field()) && !t.isEmpty())
        return QString(t).replace(u',', u'.').remove(u'%');
    return t;
}

QString TQELDBLookupEdit::LookupStatement(const QString& Value, const QString& Condition, bool SQLBased,
                                          bool Folded) const
{
    if (DataSetType == dstQuery && !FLookupParams->SQL.isEmpty())
        return AddLookupCondition(Value, Condition, SQLBased, Folded);
    QString condition = Condition;
    if (condition.isEmpty())
        condition = Value.isEmpty()
                        ? LookupComparison(DisplayFieldName(), TypedSearchText(), LookupCompare(false, SQLBased, Folded))
                        : LookupComparison(KeyFieldName(), Value, LookupCompare(true, SQLBased, Folded));
    return TableLookupSql(LookupColumns(), LookupTableName(), condition, FLookupParams->LookupFilterParams());
}

bool TQELDBLookupEdit::CheckLookupValue(const QString& Value, const QString& Condition)
{
    QPointer<TQELDBLookupEdit> self(this);
    struct ClearResultAssigned {
        QPointer<TQELDBLookupEdit> Edit;
        ~ClearResultAssigned()
        {
            if (Edit)
                Edit->FResultAssigned = false;
        }
    } clear{self};
    // Only a row taken in the lookup window that this check opens answers it: a row taken
    // before (the button, Alt+Down, a window left open) says nothing about the text typed since.
    FResultAssigned = false;

    const QString t = GetEditValue();
    bool blank = true;
    for (QChar c : t)
        if (c.unicode() > 32)
            blank = false;
    if ((!IgnoredValue.isEmpty() && t == IgnoredValue) || (!t.isEmpty() && blank)) {
        if (blank)
            setModified(false);
        return false;
    }
    if (isHidden() && !HasOption(loEnabledIfNotVisible))
        return false;
    if (!FLookupParams)
        throw Exception(u'\'' + objectName() + QStringLiteral("' LookupParams nejsou definovány"));
    PrepareLookupParams(this);
    bool result = true;
    if (ValidateLookupText(Value, Condition)) {
        if (!self)
            return false;
        ReportLookup();
    } else {
        if (!self)
            return false;
        if (HasOption(loAutoLookup) && !FResultAssigned) {
            if (!HasOption(loNotLookupIgnored))
                throw EAbort();
            result = false;
        }
    }
    if (self)
        update();
    return result;
}

bool TQELDBLookupEdit::ValidateLookupText(const QString& Value, const QString& Condition)
{
    const QString t = GetEditValue();
    if (t.isEmpty() && Value.isEmpty() && Condition.isEmpty())
        return AssignFromCursor(nullptr, nullptr);

    Database& db = LookupDatabase();
    const bool sqlBased = db.isSQLBased();
    TQELLookupParams* p = FLookupParams;
    const bool query = DataSetType == dstQuery && !p->SQL.isEmpty();
    QString search = t;
    QStringList columns;
    if (query) {
        Field* f = FDataLink.field();
        if (IsFloatField(f) && !f->asString().isEmpty())
            search = f->asString().replace(u',', u'.');
        ParseSelectFields(p->SQL, columns);
    } else {
        search = TypedSearchText();
        columns = LookupColumns();
    }
    QString sql = LookupStatement(Value, Condition, sqlBased);
    const bool mayFold = sqlBased && !HasOption(loCaseSensitive) && Value.isEmpty() && Condition.isEmpty();

    TBusyCursor busy;
    CursorGuard c;
    Check(DbiQExecDirect(db, qrylangSQL, sql, &c.Cursor));
    QPointer<TQELDBLookupEdit> self(this);
    try {
        int column = 0;
        if (!Value.isEmpty()) {
            search = Value;
            column = ColumnNumber(columns, KeyFieldName());
        } else {
            column = ColumnNumber(columns, DisplayFieldName());
        }
        // At most two rows: the match, and whether another row makes it ambiguous.
        QList<TLookupRow> rows = ReadRows(c.Cursor, 2);
        int at = -1;
        bool found = c.Cursor != nullptr;
        if (found && Condition.isEmpty()) {
            at = LocateInCursor(rows, column, sqlBased, search);
            found = at >= 0;
        }
        if (!found && mayFold) {
            CloseBDECursor(c.Cursor);
            sql = LookupStatement(Value, Condition, sqlBased, true);
            Check(DbiQExecDirect(db, qrylangSQL, sql, &c.Cursor));
            rows = ReadRows(c.Cursor, 2);
            at = c.Cursor ? LocateInCursor(rows, column, sqlBased, search) : -1;
            found = at >= 0;
        }
        bool handOver = false;
        if (found) {
            const qsizetype n = rows.size();
            if (n == 1 || !HasOption(loAutoLookup)) {
                const TLookupRow row = at >= 0 ? rows.at(at) : rows.value(0);
                return AssignFromCursor(&row, &columns);
            }
            handOver = n != 0 || !HasOption(loNotLookupIgnored);
        } else if (HasOption(loAutoLookup)) {
            handOver = true;
        } else {
            return AssignFromCursor(nullptr, nullptr);
        }
        if (handOver) {
            const qsizetype eq = Condition.indexOf(u'=');
            if (eq >= 0 && Condition.left(eq) == GetDataField())
                FPendingSearchText = Condition.mid(eq + 2, Condition.size() - eq - 3);
            DoLookup(nullptr);
        }
        return false;
    } catch (const EDatabaseError& e) {
        ShowErrorBox(ExceptionMessage(e), self);
        return false;
    }
}

int TQELDBLookupEdit::LocateInCursor(const QList<TLookupRow>& Rows, int Column, bool, const QString& Text) const
{
    const bool caseSensitive = HasOption(loCaseSensitive);
    for (qsizetype i = 0; i < Rows.size(); ++i) {
        const QString value = RowText(Rows.at(i), Column);
        if (caseSensitive ? value == Text : value.compare(Text, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

bool TQELDBLookupEdit::AssignFromCursor(const TLookupRow* Row, QStringList* Columns)
{
    TQELLookupParams* p = FLookupParams;
    p->ResultValues().clear();
    p->DetailResultValues().clear();
    const QStringList& outputs = p->LookupOutputFields();
    const QStringList& displays = p->LookupDisplayFields();
    Field* f = FDataLink.field();
    if (Row && Columns) {
        QStringList columns = *Columns;
        if (DataSetType == dstQuery && columns.isEmpty())
            ParseSelectFields(p->SQL, columns);
        QStringList values;
        if (outputs.isEmpty())
            for (const QString& line : displays)
                values << RowText(*Row, ColumnNumber(columns, line.section(u'|', 0, 0)));
        else
            for (const QString& line : outputs)
                values << RowText(*Row, ColumnNumber(columns, line));
        const QString key = RowText(*Row, qMax(1, ColumnNumber(columns, KeyFieldName())));
        const QString display = RowText(*Row, qMax(2, ColumnNumber(columns, DisplayFieldName())));
        p->ResultValues() = values;
        bool process = true;
        if (OnSetOutputValues)
            OnSetOutputValues(this, p, process);
        if (!process)
            return false;
        FKeyValue = key;
        if (hasFocus() && FDataLink.active() && f && f->asString() != FKeyValue) {
            if (EditCanModify())
                f->setAsString(FKeyValue);
        }
        FDisplayValue = KeyFieldName() != DisplayFieldName() ? display : FKeyValue;
        if (GetEditValue() != FDisplayValue && FDataLink.active()) {
            SetEditValue(FDisplayValue);
            FDataLink.modified();
            FFieldPending = true;
            UpdateRecord();
        }
        return true;
    }
    const qsizetype n = qMax<qsizetype>(1, outputs.isEmpty() ? displays.size() : outputs.size());
    p->ResultValues() << GetEditValue();
    for (qsizetype i = 1; i < n; ++i)
        p->ResultValues() << QString();
    bool process = true;
    if (OnSetOutputValues && GetEditValue() != FDisplayValue)
        OnSetOutputValues(this, p, process);
    if (!process)
        return false;
    FDisplayValue = FKeyValue = GetEditValue();
    if (FKeyValue.isEmpty() && FDataLink.active() && f && !f->isNull() && EditCanModify())
        f->clear();
    return true;
}

QString TQELDBLookupEdit::LookupDisplayValue(const QString& Value)
{
    if (Value.isEmpty() || !FLookupParams || KeyFieldName() == DisplayFieldName())
        return {};
    Database& db = LookupDatabase();
    const bool sqlBased = db.isSQLBased();
    QString sql;
    int column = 1;
    if (DataSetType == dstQuery && !FLookupParams->SQL.isEmpty()) {
        sql = AddLookupCondition(Value, {}, sqlBased);
        // The display field's column of the query's select list (the first when it is not there).
        QStringList columns;
        ParseSelectFields(FLookupParams->SQL, columns);
        column = qMax(1, ColumnNumber(columns, DisplayFieldName()));
    } else {
        sql = TableLookupSql({DisplayFieldName()}, LookupTableName(),
                             LookupComparison(KeyFieldName(), Value, TLookupCompare::CaseSensitive),
                             FLookupParams->LookupFilterParams());
    }
    TBusyCursor busy;
    CursorGuard c;
    Check(DbiQExecDirect(db, qrylangSQL, sql, &c.Cursor));
    if (!c.Cursor)
        return QStringLiteral("-1");
    try {
        return FirstRowText(c.Cursor, column);
    } catch (const EDatabaseError& e) {
        ShowErrorBox(ExceptionMessage(e), this);
        return {};
    }
}
