#pragma once
// One column of a dataset's current record.

#include "platform/db/CalcFields.h"
#include "platform/db/FieldTypes.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

class DataSet;

class Field {
public:
    // `slot`: the position of the value in the dataset's rows (the column for a data field).
    Field(DataSet* dataSet, const FieldDef& def, int index, FieldKind kind = fkData, int slot = -1);
    virtual ~Field() = default;
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet* dataSet() const { return dataSet_; }
    const FieldDef& def() const { return def_; }
    const QString& fieldName() const { return def_.name; }
    FieldType dataType() const { return def_.type; }
    int size() const { return def_.size; }
    // 0-based position in the dataset's field list; moving a field changes the order of the
    // list, never which column it holds.
    int index() const { return index_; }
    void setIndex(int index);
    // 1-based column number; -1 for a calculated or lookup field (CalcFields.h).
    int fieldNo() const { return kind_ == fkData ? slot_ + 1 : -1; }
    FieldKind fieldKind() const { return kind_; }
    // The field's value in one of the dataset's rows (DataSet::RowData::values).
    const QVariant& rowValue(const QVector<QVariant>& values) const;
    bool readOnly() const { return def_.readOnly; }
    bool required() const { return def_.required; }
    // Columns whose values the database assigns itself (identity columns).
    virtual bool isAutoInc() const { return false; }

    // What users see of the field: its label (the field name until one is set) and whether
    // grids, lists and dialogs offer it. These and the settings below belong to the open
    // dataset's field and are lost when it closes.
    QString displayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    // The width a grid gives the field's column, in characters; 0: the grid's own choice.
    int displayWidth() const { return displayWidth_; }
    void setDisplayWidth(int characters) { displayWidth_ = characters; }
    // A number the program keeps with the field (the lookup marks a rich-text memo with -15).
    int tag() const { return tag_; }
    void setTag(int value) { tag_ = value; }
    // How a number or a date is shown (DisplayFormat.h; empty: the field type's own form),
    // and the alignment of its text: the one set, or (0) by the field's type, numbers to the
    // right and everything else to the left (Qt::Alignment flags).
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    int alignment() const;
    void setAlignment(int alignment) { alignment_ = alignment; }
    // The edit mask (EditMask.h) that text typed into the field must fit; empty: none.
    const QString& editMask() const { return editMask_; }
    void setEditMask(const QString& mask) { editMask_ = mask; }

    // The current value as users see it: a number or a date in the display format (or the
    // type's own Czech form: "21,5", "1.2.2024", "1 234,50 Kč" for a money field), a string
    // through the edit mask, anything else as its text. Null shows as "".
    QString displayText() const { return displayText(value()); }
    // The same for a value of this field in any row.
    QString displayText(const QVariant& value) const;
    // The current value as a user edits it (what an editor opens with): a number in the
    // type's own Czech form, without blanks between thousands or a currency ("0,5",
    // "1234,5"), anything else as asString(). setEditText takes it back as it is.
    QString editText() const;
    // Stores a text a user typed: with an edit mask the text must fit it (else EDatabaseError
    // naming the field, the text and what is missing where) and is stored as the mask shapes
    // it (letter case, literals saved or not); an empty or untyped text clears the field.
    // Without a mask as setValue.
    void setEditText(const QString& text);
    // What setEditText stores for the text, without storing it: the text as the mask shapes
    // it, a null string for an empty or untyped text; a text that does not fit raises the
    // same error. Without a mask the text itself.
    QString maskedValue(const QString& text) const;

    bool isNull() const;
    // The current record's value; an invalid QVariant is Null.
    QVariant value() const;
    // Stores a value converted to the field's type; the dataset must be in edit or insert
    // state. A value that does not convert throws EDatabaseError naming the field. A text
    // longer than a string field's size is cut to the size; an empty text stored in a string
    // or memo field leaves it blank (Null), as the tables the programs read treat it. A text
    // with a character the column's code page lacks (FieldDef::codePage) is not valid either.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }

    QString asString() const;   // the value's text (ValueText.h); Null gives ""
    void setAsString(const QString& text) { setValue(text); }
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;

    // The value converted to this field's type; throws EDatabaseError naming the field.
    QVariant convert(const QVariant& value) const { return convertValue(def_, value); }
    // The same for a column description.
    static QVariant convertValue(const FieldDef& def, const QVariant& value);
    // Raises the field's error when `converted` (the conversion of `value`) is a text with a
    // character the column's code page lacks (checkEncodable in FieldTypes.h); what is
    // compared with or looked up in a column is checked as its values are.
    static void checkEncodable(const FieldDef& def, const QVariant& value, const QVariant& converted);

private:
    friend class DataSet;
    DataSet* dataSet_;
    FieldDef def_;
    int index_;
    int slot_;   // position of the value in the record (the column for a data field)
    FieldKind kind_;
    QString displayLabel_;
    bool visible_ = true;
    int displayWidth_ = 0;
    int tag_ = 0;
    QString displayFormat_;
    int alignment_ = 0;
    QString editMask_;
};

class AutoIncField : public Field {
public:
    using Field::Field;
    bool isAutoInc() const override { return true; }
};
