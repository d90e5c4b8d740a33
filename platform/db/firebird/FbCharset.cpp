#include "platform/db/firebird/FbCharset.h"

#include "platform/Exception.h"

namespace fb {

Charset Charset::forName(const QString& name)
{
    static const struct {
        const char* name;
        CodePage::Id id;
    } sets[] = {
        {"WIN1250", CodePage::Cp1250}, {"WIN1251", CodePage::Cp1251}, {"WIN1252", CodePage::Cp1252},
        {"DOS437", CodePage::Cp437},   {"DOS850", CodePage::Cp850},   {"DOS852", CodePage::Cp852},
        {"DOS866", CodePage::Cp866},   {"ISO8859_1", CodePage::Latin1},
    };
    const QString wanted = name.trimmed().toUpper();
    for (const auto& set : sets) {
        if (wanted == QLatin1String(set.name))
            return Charset(set.id);
    }
    throw EDatabaseError(QStringLiteral("Unsupported connection character set \"%1\"").arg(name));
}

Charset::Charset(CodePage::Id id) : page_(id)
{
    auto table = std::make_shared<std::array<unsigned char, 65536>>();
    table->fill(0);
    char high[128];
    for (int k = 0; k < 128; ++k)
        high[k] = static_cast<char>(0x80 + k);
    const QString chars = page_.decode(high, 128);
    for (int k = 0; k < 128; ++k) {
        const char16_t c = chars.at(k).unicode();
        if (c != 0xFFFD && c >= 0x80)
            (*table)[c] = static_cast<unsigned char>(0x80 + k);
    }
    reverse_ = std::move(table);
}

bool Charset::encodeInto(QStringView text, char* out) const
{
    const auto& reverse = *reverse_;
    const QChar* src = text.data();
    bool held = true;
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = src[i].unicode();
        if (c < 0x80) {
            out[i] = static_cast<char>(c);
        } else {
            const unsigned char b = reverse[c];
            out[i] = b ? static_cast<char>(b) : '?';
            held = held && b;
        }
    }
    return held;
}

QByteArray Charset::encode(QStringView text) const
{
    QByteArray out(text.size(), Qt::Uninitialized);
    encodeInto(text, out.data());
    return out;
}

} // namespace fb
