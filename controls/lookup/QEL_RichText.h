#pragma once
// A read-only view of a memo field written as rich text: the lookup window's pane for notes
// such as a day record's DEKURS.
//
// The view follows one field of a data source's current record. A text in HTML is shown as
// rich text; an RTF document is reduced to its text and paragraphs (RtfToPlainText); anything
// else is shown as it is. The view never fetches or runs anything a text names: links are not
// followed, and of the resources an HTML text refers to only pictures written into it
// ("data:" addresses) are decoded, through Qt's own image formats; every other address gives
// nothing.

#include "platform/db/FieldDataLink.h"

#include <QTextBrowser>

class DataSource;

class TQELRichTextView : public QTextBrowser {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ GetDataField WRITE SetDataField)

public:
    explicit TQELRichTextView(QWidget* Parent = nullptr);

    DataSource* GetDataSource() const { return FDataLink.dataSource(); }
    void SetDataSource(DataSource* Value) { FDataLink.setDataSource(Value); }
    QString GetDataField() const { return FDataLink.fieldName(); }
    void SetDataField(const QString& Value) { FDataLink.setFieldName(Value); }

    // Shows Text as the field's value would be shown.
    void ShowText(const QString& Text);

    QVariant loadResource(int Type, const QUrl& Name) override;

private:
    void DataChange();

    FieldDataLink FDataLink;
};

// The text is an RTF document ("{\rtf" after leading blanks).
bool IsRtfText(const QString& Text);

// The readable text of an RTF document: paragraphs (\par, \line) as line ends, \tab as a tab,
// escaped bytes (\'xx) in the document's code page (\ansicpg; Windows-1250 when it names none),
// Unicode characters (\uN with their \ucN substitutes skipped). Font, colour and style tables,
// pictures, document information and every "\*" destination are left out.
QString RtfToPlainText(const QString& Rtf);
