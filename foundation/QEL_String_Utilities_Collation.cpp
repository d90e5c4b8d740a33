#include "foundation/QEL_String_Utilities_Collation.h"

#include "platform/text/CodePageTables.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The alphabet by letter: the codes of its lower/upper-case pairs, then the successor pair.
struct AlphabetRow {
    std::vector<unsigned char> letters;
    unsigned char nextLower;
    unsigned char nextUpper;
};

const AlphabetRow kAlphabet[] = {
    {{0x61, 0x41, 0xE4, 0xC4, 0xE1, 0xC1, 0xE2, 0xC2, 0xE3, 0xC3, 0xB9, 0xA5}, 0x62, 0x42},
    {{0x62, 0x42}, 0x63, 0x43},
    {{0x63, 0x43, 0xE6, 0xC6, 0xE7, 0xC7, 0xE8, 0xC8}, 0x64, 0x44},
    {{0x64, 0x44, 0xEF, 0xCF, 0xF0, 0xD0}, 0x65, 0x45},
    {{0x65, 0x45, 0xEB, 0xCB, 0xE9, 0xC9, 0xEC, 0xCC, 0xEA, 0xCA}, 0x66, 0x46},
    {{0x66, 0x46}, 0x67, 0x47},
    {{0x67, 0x47}, 0x68, 0x48},
    {{0x68, 0x48}, 0x69, 0x49},
    {{0x69, 0x49, 0xED, 0xCD, 0xEE, 0xCE}, 0x6A, 0x4A},
    {{0x6A, 0x4A}, 0x6B, 0x4B},
    {{0x6B, 0x4B}, 0x6C, 0x4C},
    {{0x6C, 0x4C, 0xE5, 0xC5, 0xBE, 0xBC, 0xB3, 0xA3}, 0x6D, 0x4D},
    {{0x6D, 0x4D}, 0x6E, 0x4E},
    {{0x6E, 0x4E, 0xF1, 0xD1, 0xF2, 0xD2}, 0x6F, 0x4F},
    {{0x6F, 0x4F, 0xF6, 0xD6, 0xF3, 0xD3, 0xF4, 0xD4, 0xF5, 0xD5}, 0x70, 0x50},
    {{0x70, 0x50}, 0x71, 0x51},
    {{0x71, 0x51}, 0x72, 0x52},
    {{0x72, 0x52, 0xE0, 0xC0, 0xF8, 0xD8}, 0x73, 0x53},
    {{0x73, 0x53, 0x9C, 0x8C, 0xBA, 0xAA, 0x9A, 0x8A}, 0x74, 0x54},
    {{0x74, 0x54, 0x9D, 0x8D, 0xFE, 0xDE}, 0x75, 0x55},
    {{0x75, 0x55, 0xFC, 0xDC, 0xFA, 0xDA, 0xF9, 0xD9, 0xFB, 0xDB}, 0x76, 0x56},
    {{0x76, 0x56}, 0x77, 0x57},
    {{0x77, 0x57}, 0x78, 0x58},
    {{0x78, 0x58}, 0x79, 0x59},
    {{0x79, 0x59, 0xFD, 0xDD}, 0x7A, 0x5A},
    {{0x7A, 0x5A, 0xBF, 0xAF, 0x9F, 0x8F, 0x9E, 0x8E}, 0x5D, 0x5D},
};

struct Tables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> rank{};
    QString alphabet;
    QString successors;
    QHash<char16_t, unsigned char> codes;   // characters 0x80..0xFF of the code page

    Tables() { build(); }

    void build()
    {
        codes.clear();
        for (int b = 0x80; b < 0x100; ++b)
            codes.insert(Cp1250Char(b).unicode(), static_cast<unsigned char>(b));

        for (int i = 0; i <= 32; ++i)
            upper[i] = static_cast<unsigned char>(i);
        for (int i = 33; i < 256; ++i) {
            // The single-character upper case; a letter whose upper case the code page cannot
            // hold (or that has none) stays itself.
            const QChar up = Cp1250Char(i).toUpper();
            const int code = codeOf(up);
            upper[i] = static_cast<unsigned char>(code >= 0 ? code : i);
        }
        rank = upper;
        BuildCollationRanks(rank);

        alphabet.clear();
        successors.clear();
        for (const AlphabetRow& row : kAlphabet) {
            for (std::size_t i = 0; i < row.letters.size(); i += 2) {
                alphabet += Cp1250Char(row.letters[i]);
                alphabet += Cp1250Char(row.letters[i + 1]);
                successors += Cp1250Char(row.nextLower);
                successors += Cp1250Char(row.nextUpper);
            }
        }
    }

    int codeOf(QChar c) const
    {
        if (c.unicode() < 0x80)
            return c.unicode();
        const auto it = codes.constFind(c.unicode());
        return it == codes.constEnd() ? -1 : *it;
    }
};

Tables& tables()
{
    static Tables t;
    return t;
}

// The rank of a character; characters outside the code page rank behind every code.
int charRank(QChar c)
{
    const int code = Cp1250Code(c);
    if (code >= 0)
        return tables().rank[static_cast<std::size_t>(code)];
    return 256 + c.toUpper().unicode();
}

} // namespace

void InitCollationTables()
{
    tables().build();
}

const std::array<unsigned char, 256>& UpperTable()
{
    return tables().upper;
}

const std::array<unsigned char, 256>& RankTable()
{
    return tables().rank;
}

void BuildCollationRanks(std::array<unsigned char, 256>& T)
{
    QCollator collator{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);

    std::vector<unsigned char> sorted(T.begin() + 1, T.end());
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](unsigned char a, unsigned char b) {
        return collator.compare(QString(Cp1250Char(a)), QString(Cp1250Char(b))) < 0;
    });
    std::array<int, 256> firstPos;
    firstPos.fill(-1);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (firstPos[sorted[i]] < 0)
            firstPos[sorted[i]] = static_cast<int>(i);
    for (std::size_t i = 1; i < 256; ++i)
        T[i] = static_cast<unsigned char>(firstPos[T[i]]);
}

const QString& CzechAlphabet()
{
    return tables().alphabet;
}

const QString& CzechSuccessors()
{
    return tables().successors;
}

int Cp1250Code(QChar Ch)
{
    return tables().codeOf(Ch);
}

QChar Cp1250Char(int Code)
{
    Code &= 0xFF;
    if (Code < 0x80)
        return QChar(static_cast<char16_t>(Code));
    const char16_t u = codepage_tables::cp1250[Code - 0x80];
    return QChar(u == 0xFFFD ? static_cast<char16_t>(Code) : u);
}

QChar UpCaseChar(QChar Ch)
{
    const int code = Cp1250Code(Ch);
    if (code < 0)
        return Ch.toUpper();
    return Cp1250Char(tables().upper[static_cast<std::size_t>(code)]);
}

int CompareCollationText(QStringView A, QStringView B)
{
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (A[i] == B[i])
            continue;
        const int ra = charRank(A[i]);
        const int rb = charRank(B[i]);
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameTextBuf(const QChar* P1, const QChar* P2, int Len)
{
    for (int i = 0; i < Len; ++i)
        if (P1[i] != P2[i] && charRank(P1[i]) != charRank(P2[i]))
            return false;
    return true;
}

QChar NextCollationLetter(QChar Ch, bool ToEnd, bool CzechOrder)
{
    const Tables& t = tables();
    if (ToEnd)
        return t.successors.back();
    if (CzechOrder) {
        const qsizetype i = t.alphabet.indexOf(Ch);
        if (i >= 0)
            return t.successors.at(i);
    }
    const int code = t.codeOf(Ch);
    if (code < 0)
        return QChar(static_cast<char16_t>(Ch.unicode() + 1));
    return Cp1250Char((code + 1) & 0xFF);
}
