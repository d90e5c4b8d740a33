#include "platform/text/CodePage.h"
#include "platform/text/CodePageTables.h"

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
    case CodePage::Latin1: return nullptr;
    }
    return nullptr;
}
// Unicode -> byte for one code page; 0 where the page has no byte for the character.
const std::array<unsigned char, 65536>& reverseTable(CodePage::Id id, const char16_t* upper)
{
    static std::array<std::unique_ptr<std::array<unsigned char, 65536>>, 8> tables;
    static std::once_flag once[8];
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
    case Latin1: return QStringLiteral("iso-8859-1");
    }
    return {};
}

QString CodePage::decode(const char* bytes, qsizetype length) const
{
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
    case 1251: return CodePage(Cp1251);
    case 1252: return CodePage(Cp1252);
    default: return CodePage(Cp1250);
    }
}

const CodePage& CodePage::windows1250()
{
    static const CodePage page(Cp1250);
    return page;
}
