#include "foundation/QEL_String_Utilities_SortKey.h"

#include "foundation/QEL_String_Utilities_Collation.h"
#include "platform/text/CzechCollation.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace {

using czech_collation::Element;

// A key: the first-level codes of the text's elements, the separator, then their second-level
// codes without the trailing ones of letters without accent (which change no comparison: an
// accent's code is above them and the texts whose letters are equal have the same number of
// them). Each code is one byte from 2 up; a weight the tables do not know is written as 0xFF
// and its raw value (big-endian), which keeps the key's order total and its equality exact.
constexpr char kSeparator = 0x01;
constexpr unsigned char kForeign = 0xFF;

struct CharCodes {
    unsigned char primaryCount = 0;
    unsigned char secondaryCount = 0;
    unsigned char primary[4] = {};
    unsigned char secondary[4] = {};
    // The text after this character may not be weighed character by character: it begins a
    // digraph of three or more characters, or weighs more than the table can hold.
    bool wholeText = false;
    bool beginsPair = false;
};

struct Pair {
    unsigned char first;
    unsigned char second;
    CharCodes codes;
};

class Tables {
public:
    Tables()
    {
        std::array<std::vector<Element>, 256> elements;
        for (int b = 0; b < 256; ++b) {
            const QChar c = Cp1250Char(b);
            mapChar(c.unicode(), b);
            elements[size_t(b)] = czech_collation::Elements(QStringView(&c, 1));
        }
        struct PairElements {
            int first, second;
            std::vector<Element> elements;
        };
        std::vector<PairElements> pairs;
        std::vector<int> wholeText;
        for (const QString& s : czech_collation::Contractions()) {
            std::vector<int> codes;
            for (QChar c : s)
                codes.push_back(code(c.unicode()));
            if (std::find(codes.begin(), codes.end(), -1) != codes.end())
                continue;   // a text holding it is weighed whole anyway
            if (codes.size() == 2)
                pairs.push_back({codes[0], codes[1], czech_collation::Elements(s)});
            else if (!codes.empty())
                wholeText.push_back(codes[0]);
        }

        // Ranks of every weight the code page's characters and digraphs use.
        std::vector<uint32_t> primaries;
        std::vector<uint16_t> secondaries;
        auto collect = [&](const std::vector<Element>& list) {
            for (const Element& e : list) {
                if (e.primary)
                    primaries.push_back(e.primary);
                if (e.secondary)
                    secondaries.push_back(e.secondary);
            }
        };
        for (const auto& list : elements)
            collect(list);
        for (const PairElements& p : pairs)
            collect(p.elements);
        rank(primaries, primaryCode);
        rank(secondaries, secondaryCode);
        commonCode = secondaryCode.value(czech_collation::CommonSecondary(), 0);
        if (commonCode != 2)
            commonCode = 0;   // not the lowest: every code counts

        for (int b = 0; b < 256; ++b)
            chars[size_t(b)] = codesOf(elements[size_t(b)]);
        for (int b : wholeText)
            chars[size_t(b)].wholeText = true;
        for (const PairElements& p : pairs) {
            chars[size_t(p.first)].beginsPair = true;
            this->pairs.push_back({static_cast<unsigned char>(p.first), static_cast<unsigned char>(p.second), codesOf(p.elements)});
        }
    }

    // Code page 1250 code of a UTF-16 unit, -1 when the code page has no such character.
    int code(char16_t u) const
    {
        if (u < lowCodes.size())
            return lowCodes[u];
        if (u >= kHighBase && u < kHighBase + highCodes.size())
            return highCodes[u - kHighBase];
        return -1;
    }

    void append(QStringView text, QByteArray& out) const
    {
        QVarLengthArray<char, 128> secondary;
        qsizetype significant = 0;   // length of secondary up to its last code that counts
        const qsizetype start = out.size();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n;) {
            const int c = code(text[i].unicode());
            if (c < 0 || chars[size_t(c)].wholeText) {
                out.truncate(start);
                appendWhole(text, out);
                return;
            }
            const CharCodes* codes = &chars[size_t(c)];
            qsizetype used = 1;
            if (codes->beginsPair && i + 1 < n) {
                const int next = code(text[i + 1].unicode());
                for (const Pair& p : pairs) {
                    if (p.first == c && p.second == next) {
                        codes = &p.codes;
                        used = 2;
                        break;
                    }
                }
            }
            out.append(reinterpret_cast<const char*>(codes->primary), codes->primaryCount);
            for (int k = 0; k < codes->secondaryCount; ++k) {
                secondary.append(static_cast<char>(codes->secondary[k]));
                if (codes->secondary[k] != commonCode)
                    significant = secondary.size();
            }
            i += used;
        }
        out.append(kSeparator);
        out.append(secondary.constData(), significant);
    }

private:
    static constexpr char16_t kHighBase = 0x2000;

    void mapChar(char16_t u, int b)
    {
        if (u < lowCodes.size()) {
            lowCodes[u] = static_cast<int16_t>(b);
        } else if (u >= kHighBase && u < kHighBase + highCodes.size()) {
            highCodes[u - kHighBase] = static_cast<int16_t>(b);
        } else {
            throw std::logic_error("code page 1250 character outside the key tables");
        }
    }

    template <typename W>
    static void rank(std::vector<W>& weights, QHash<W, unsigned char>& codes)
    {
        std::sort(weights.begin(), weights.end());
        weights.erase(std::unique(weights.begin(), weights.end()), weights.end());
        if (weights.size() > 252)
            throw std::logic_error("too many collation weights for one-byte codes");
        for (size_t i = 0; i < weights.size(); ++i)
            codes.insert(weights[i], static_cast<unsigned char>(i + 2));
    }

    CharCodes codesOf(const std::vector<Element>& list) const
    {
        CharCodes codes;
        for (const Element& e : list) {
            if (e.primary) {
                if (codes.primaryCount == 4) {
                    codes.wholeText = true;
                    break;
                }
                codes.primary[codes.primaryCount++] = primaryCode.value(e.primary);
            }
            if (e.secondary) {
                if (codes.secondaryCount == 4) {
                    codes.wholeText = true;
                    break;
                }
                codes.secondary[codes.secondaryCount++] = secondaryCode.value(e.secondary);
            }
        }
        return codes;
    }

    // Weighs the whole text by the collation itself; weights outside the tables are written raw.
    void appendWhole(QStringView text, QByteArray& out) const
    {
        QByteArray secondary;
        qsizetype significant = 0;
        for (const Element& e : czech_collation::Elements(text)) {
            if (e.primary) {
                const auto it = primaryCode.constFind(e.primary);
                if (it != primaryCode.constEnd()) {
                    out.append(static_cast<char>(*it));
                } else {
                    out.append(static_cast<char>(kForeign));
                    for (int shift = 24; shift >= 0; shift -= 8)
                        out.append(static_cast<char>((e.primary >> shift) & 0xFF));
                }
            }
            if (e.secondary) {
                const auto it = secondaryCode.constFind(e.secondary);
                if (it != secondaryCode.constEnd()) {
                    secondary.append(static_cast<char>(*it));
                    if (*it != commonCode)
                        significant = secondary.size();
                } else {
                    secondary.append(static_cast<char>(kForeign));
                    secondary.append(static_cast<char>(e.secondary >> 8));
                    secondary.append(static_cast<char>(e.secondary & 0xFF));
                    significant = secondary.size();
                }
            }
        }
        out.append(kSeparator);
        out.append(secondary.constData(), significant);
    }

    std::array<int16_t, 0x300> lowCodes = filled<0x300>();
    std::array<int16_t, 0x130> highCodes = filled<0x130>();
    std::array<CharCodes, 256> chars;
    std::vector<Pair> pairs;
    QHash<uint32_t, unsigned char> primaryCode;
    QHash<uint16_t, unsigned char> secondaryCode;
    unsigned char commonCode = 0;

    template <size_t N>
    static std::array<int16_t, N> filled()
    {
        std::array<int16_t, N> a;
        a.fill(-1);
        return a;
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

void AppendCzechSortKey(QStringView Text, QByteArray& Out)
{
    tables().append(Text, Out);
}

QByteArray CzechSortKey(QStringView Text)
{
    QByteArray key;
    key.reserve(Text.size() + 8);
    tables().append(Text, key);
    return key;
}
