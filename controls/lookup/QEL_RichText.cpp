#include "controls/lookup/QEL_RichText.h"

#include "platform/db/Field.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace {

// The picture written into a "data:" address ("data:image/png;base64,..."); a null image for
// any other address or a payload no image format reads.
QImage DataUrlImage(const QUrl& Name)
{
    if (Name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    const QByteArray Address = Name.toEncoded(QUrl::RemoveScheme);
    const qsizetype Comma = Address.indexOf(',');
    if (Comma < 0)
        return {};
    const QByteArray Header = QByteArray::fromPercentEncoding(Address.left(Comma)).trimmed().toLower();
    if (!Header.startsWith("image/"))
        return {};
    const QByteArray Payload = QByteArray::fromPercentEncoding(Address.mid(Comma + 1));
    return QImage::fromData(Header.endsWith(";base64") ? QByteArray::fromBase64(Payload) : Payload);
}

} // namespace

void TQELRichViewStyle::SetTextFont(const QFont& Value)
{
    if (Value == FTextFont)
        return;
    FTextFont = Value;
    emit Changed();
}

void TQELRichViewStyle::SetTextColor(const QColor& Value)
{
    if (Value == FTextColor)
        return;
    FTextColor = Value;
    emit Changed();
}

void TQELRichViewStyle::SetColor(const QColor& Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    emit Changed();
}

TQELRichTextView::TQELRichTextView(QWidget* Parent) : QTextBrowser(Parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    FDataLink.onDataChange = [this] { DataChange(); };
    FOwnFont = document()->defaultFont();
    FOwnPalette = palette();
}

void TQELRichTextView::SetStyle(TQELRichViewStyle* Value)
{
    if (Value == FStyle)
        return;
    disconnect(FStyleChanged);
    disconnect(FStyleGone);
    FStyle = Value;
    if (Value) {
        FStyleChanged = connect(Value, &TQELRichViewStyle::Changed, this, &TQELRichTextView::ApplyStyle);
        FStyleGone = connect(Value, &QObject::destroyed, this, [this] {
            FStyle = nullptr;
            ApplyStyle();
        });
    }
    ApplyStyle();
}

void TQELRichTextView::ApplyStyle()
{
    QPalette look = FOwnPalette;
    QFont font = FOwnFont;
    if (FStyle) {
        if (FStyle->GetTextColor().isValid())
            look.setColor(QPalette::Text, FStyle->GetTextColor());
        if (FStyle->GetColor().isValid())
            look.setColor(QPalette::Base, FStyle->GetColor());
        if (FStyle->GetTextFont() != QFont())
            font = FStyle->GetTextFont();
    }
    setPalette(look);
    document()->setDefaultFont(font);
    viewport()->update();
}

void TQELRichTextView::DataChange()
{
    ShowText(FDataLink.field() ? FDataLink.field()->asString() : QString());
}

void TQELRichTextView::ShowText(const QString& Text)
{
    // Resources of the previous text must not serve the next one.
    document()->clear();
    if (IsRtfText(Text))
        setPlainText(RtfToPlainText(Text));
    else if (Qt::mightBeRichText(Text))
        setHtml(Text);
    else
        setPlainText(Text);
}

QVariant TQELRichTextView::loadResource(int Type, const QUrl& Name)
{
    // An empty answer rather than none: with none the document would go and read a file the
    // text names.
    if (Type == QTextDocument::ImageResource) {
        const QImage Image = DataUrlImage(Name);
        if (!Image.isNull())
            return Image;
    }
    return QByteArray();
}
