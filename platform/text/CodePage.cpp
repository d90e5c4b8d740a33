#include "platform/text/CodePage.h"
#include "platform/text/CodePageTables.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>
#include <mutex>

namespace {
const char16_t* tableFor(CodePage::Id id)
{
    switch (id) {
    case CodePage::Cp1250: return codepage_tables::cp1250;
    case CodePage::Cp1252: return codepage_tables::cp1252;
    case CodePage::Cp852: return codepage_tables::cp852;
    case CodePage::Cp437: return codepage_tables::cp437;
    case CodePage::Cp850: return codepage_tables::cp850;
    case CodePage::Cp1251: return codepage_tables::cp1251;
    case CodePage::Cp866: return codepage_tables::cp866;
    case CodePage::Kamenicky: return codepage_tables::kamenicky;
    case CodePage::Mazovia: return codepage_tables::mazovia;
    case CodePage::Latin1: return nullptr;
    case CodePage::Other: return nullptr;
    }
    return nullptr;
}
// Unicode -> byte for one code page; 0 where the page has no byte for the character.
const std::array<unsigned char, 65536>& reverseTable(CodePage::Id id, const char16_t* upper)
{
    static std::array<std::unique_ptr<std::array<unsigned char, 65536>>, CodePage::Other> tables;
    static std::once_flag once[CodePage::Other];
    std::call_once(once[id], [&] {
        auto t = std::make_unique<std::array<unsigned char, 65536>>();
        t->fill(0);
        for (int k = 0; k < 128; ++k) {
            const char16_t c = upper ? upper[k] : char16_t(0x80 + k);
            if (c != 0xFFFD)
                (*t)[c] = static_cast<unsigned char>(0x80 + k);
        }
        tables[id] = std::move(t);
    });
    return *tables[id];
}
} // namespace

CodePage::CodePage(Id id) : id_(id), upper_(tableFor(id)) {}

QString CodePage::name() const
{
    switch (id_) {
    case Cp1250: return QStringLiteral("windows-1250");
    case Cp1252: return QStringLiteral("windows-1252");
    case Cp852: return QStringLiteral("ibm852");
    case Cp437: return QStringLiteral("ibm437");
    case Cp850: return QStringLiteral("ibm850");
    case Cp1251: return QStringLiteral("windows-1251");
    case Cp866: return QStringLiteral("ibm866");
    case Kamenicky: return QStringLiteral("kamenicky");
    case Mazovia: return QStringLiteral("mazovia");
    case Latin1: return QStringLiteral("iso-8859-1");
    case Other: return QString::fromLatin1(codec_);
    }
    return {};
}

QString CodePage::decode(const char* bytes, qsizetype length) const
{
    if (id_ == Other) {
        QStringDecoder decoder(codec_.constData());
        return decoder(QByteArrayView(bytes, length));
    }
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = (b < 0x80 || !upper_) ? QChar(b) : QChar(upper_[b - 0x80]);
    }
    return out;
}

QByteArray CodePage::encode(const QString& text) const
{
    if (id_ == Other) {
        QStringEncoder encoder(codec_.constData());
        return encoder(text);
    }
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            dst[i] = static_cast<char>(c);
            continue;
        }
        const unsigned char b = reverseTable(id_, upper_)[c];
        dst[i] = b ? static_cast<char>(b) : '?';
    }
    return out;
}

qsizetype CodePage::firstUnencodable(const QString& text) const
{
    if (id_ == Other) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QStringEncoder encoder(codec_.constData());
            const QByteArray bytes = encoder(QStringView(text).mid(i, length));
            if (encoder.hasError())
                return i;
            i += length - 1;
        }
        return -1;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80 && !reverseTable(id_, upper_)[c])
            return i;
    }
    return -1;
}

CodePage CodePage::fromDbfLanguageDriver(unsigned char driverId)
{
    switch (driverId) {
    case 0x01: return CodePage(Cp437);
    case 0x02: return CodePage(Cp850);
    case 0x03: return CodePage(Cp1252);
    case 0x64: return CodePage(Cp852);
    case 0x65: return CodePage(Cp866);
    case 0x68: return CodePage(Kamenicky);
    case 0x69: return CodePage(Mazovia);
    case 0x57: return CodePage(Cp1252);   // ANSI
    case 0x58: return CodePage(Cp1252);
    case 0x59: return CodePage(Cp1252);
    case 0x1B: return CodePage(Cp437);
    case 0x1F: return CodePage(Cp852);    // Czech DOS
    case 0x26: return CodePage(Cp866);
    case 0x40: return CodePage(Cp852);    // Czech DOS
    case 0x87: return CodePage(Cp852);    // Slovak DOS
    case 0xC8: return CodePage(Cp1250);   // Eastern European Windows
    case 0xC9: return CodePage(Cp1251);
    default: return CodePage(Cp1250);
    }
}

CodePage CodePage::fromWindowsCodePage(int codePage)
{
    switch (codePage) {
    case 437: return CodePage(Cp437);
    case 850: return CodePage(Cp850);
    case 852: return CodePage(Cp852);
    case 866: return CodePage(Cp866);
    case 895: return CodePage(Kamenicky);
    case 620: return CodePage(Mazovia);
    case 1251: return CodePage(Cp1251);
    case 1252: return CodePage(Cp1252);
    default: return CodePage(Cp1250);
    }
}

std::optional<CodePage> CodePage::forNumber(int number)
{
    switch (number) {
    case 1250: return CodePage(Cp1250);
    case 1251: return CodePage(Cp1251);
    case 1252: return CodePage(Cp1252);
    case 852: return CodePage(Cp852);
    case 437: return CodePage(Cp437);
    case 850: return CodePage(Cp850);
    case 866: return CodePage(Cp866);
    case 895: return CodePage(Kamenicky);
    case 620: return CodePage(Mazovia);
    default: break;
    }
    QByteArray name;
    if (number == 10000)
        name = "macintosh";
    else if (number == 10006)
        name = "x-mac-greek";
    else if (number == 10007)
        name = "x-mac-cyrillic";
    else if (number == 10029)
        name = "x-mac-centraleurroman";
    else if (number == 874 || number == 932 || number == 936 || number == 949 || number == 950
             || (number >= 1250 && number <= 1258))
        name = "windows-" + QByteArray::number(number);
    else if (number >= 437 && number <= 869)
        name = "ibm-" + QByteArray::number(number);   // the DOS pages
    if (name.isEmpty() || !QStringDecoder(name.constData()).isValid())
        return std::nullopt;
    CodePage page(Other);
    page.codec_ = name;
    return page;
}

int CodePage::dbfLanguageDriverNumber(unsigned char driverId)
{
    // The language drivers of dBASE, FoxPro and Visual FoxPro.
    static const struct {
        unsigned char id;
        short number;
    } drivers[] = {
        {0x01, 437},  {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x08, 865}, {0x09, 437},  {0x0A, 850},
        {0x0B, 437},  {0x0D, 437},  {0x0E, 850},  {0x0F, 437},   {0x10, 850}, {0x11, 437},  {0x12, 850},
        {0x13, 932},  {0x14, 850},  {0x15, 437},  {0x16, 850},   {0x17, 865}, {0x18, 437},  {0x19, 437},
        {0x1A, 850},  {0x1B, 437},  {0x1C, 863},  {0x1D, 850},   {0x1F, 852}, {0x22, 852},  {0x23, 852},
        {0x24, 860},  {0x25, 850},  {0x26, 866},  {0x37, 850},   {0x40, 852}, {0x4D, 936},  {0x4E, 949},
        {0x4F, 950},  {0x50, 874},  {0x57, 1252}, {0x58, 1252},  {0x59, 1252}, {0x64, 852}, {0x65, 866},
        {0x66, 865},  {0x67, 861},  {0x68, 895},  {0x69, 620},   {0x6A, 737}, {0x6B, 857},  {0x6C, 863},
        {0x78, 950},  {0x79, 949},  {0x7A, 936},  {0x7B, 932},   {0x7C, 874}, {0x7D, 1255}, {0x7E, 1256},
        {0x86, 737},  {0x87, 852},  {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006},
        {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},  {0xCC, 1257},
    };
    if (driverId == 0)
        return 0;
    for (const auto& d : drivers)
        if (d.id == driverId)
            return d.number;
    return -1;
}

const CodePage& CodePage::windows1250()
{
    static const CodePage page(Cp1250);
    return page;
}
