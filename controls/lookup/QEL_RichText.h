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

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTextBrowser>

class DataSource;

// The look of rich-text views: the font and colour of their text and the colour of their
// paper (an invalid colour or the default font: the view's own). A text may still set its
// own fonts and colours. Views using a style follow its changes at once; when the style goes
// away they return to their own look.
class TQELRichViewStyle : public QObject {
    Q_OBJECT
    Q_PROPERTY(QFont TextFont READ GetTextFont WRITE SetTextFont)
    Q_PROPERTY(QColor TextColor READ GetTextColor WRITE SetTextColor)
    Q_PROPERTY(QColor Color READ GetColor WRITE SetColor)

public:
    explicit TQELRichViewStyle(QObject* Owner = nullptr) : QObject(Owner) {}

    QFont GetTextFont() const { return FTextFont; }
    void SetTextFont(const QFont& Value);
    QColor GetTextColor() const { return FTextColor; }
    void SetTextColor(const QColor& Value);
    QColor GetColor() const { return FColor; }
    void SetColor(const QColor& Value);

signals:
    void Changed();

private:
    QFont FTextFont;
    QColor FTextColor;
    QColor FColor;
};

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

    // The style the view takes its look from (none: its own).
    TQELRichViewStyle* GetStyle() const { return FStyle; }
    void SetStyle(TQELRichViewStyle* Value);

    QVariant loadResource(int Type, const QUrl& Name) override;

private:
    void DataChange();
    void ApplyStyle();

    FieldDataLink FDataLink;
    QPointer<TQELRichViewStyle> FStyle;
    QMetaObject::Connection FStyleChanged;
    QMetaObject::Connection FStyleGone;
    QFont FOwnFont;
    QPalette FOwnPalette;
};

// The text is an RTF document ("{\rtf" after leading blanks).
bool IsRtfText(const QString& Text);

// The readable text of an RTF document: paragraphs (\par, \line) as line ends, \tab as a tab,
// escaped bytes (\'xx) in the document's code page (\ansicpg; Windows-1250 when it names none),
// Unicode characters (\uN with their \ucN substitutes skipped). Font, colour and style tables,
// pictures, document information and every "\*" destination are left out.
QString RtfToPlainText(const QString& Rtf);
