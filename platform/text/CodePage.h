#pragma once
// Code pages at the edges of the program: .DBF/.DB files name theirs in the header, the
// Firebird connection and the log speak Windows-1250. Inside, text is QString. The pages the
// programs meet most are single-byte tables of their own; any other page a table declares
// (the DOS, Windows, Mac and East Asian ones) is decoded by the system's converters (Other).

#include <QByteArray>
#include <QString>
#include <optional>

class CodePage {
public:
    // Kamenicky: the Czech DOS page of the Kamenický brothers (895); Mazovia: the Polish DOS
    // page (620).
    enum Id { Cp1250, Cp1252, Cp852, Cp437, Cp850, Cp1251, Cp866, Kamenicky, Mazovia, Latin1, Other };

    explicit CodePage(Id id = Cp1250);
    Id id() const { return id_; }
    QString name() const;   // "windows-1250", "ibm852", ...

    QString decode(const char* bytes, qsizetype length) const;
    QString decode(const QByteArray& bytes) const { return decode(bytes.constData(), bytes.size()); }
    // Characters the code page cannot hold become '?'.
    QByteArray encode(const QString& text) const;
    // Position of the first character of `text` that the code page has no byte for; -1 when
    // it holds them all.
    qsizetype firstUnencodable(const QString& text) const;

    // The code page a dBASE/FoxPro header's language-driver byte names; Windows-1250 when
    // the byte is 0 or unknown.
    static CodePage fromDbfLanguageDriver(unsigned char driverId);
    // The code page of a Paradox header's DOS code page number; Windows-1250 when unknown.
    static CodePage fromWindowsCodePage(int codePage);

    // The code page numbered `number` (1250, 852, 936, ...): one of the tables above or a
    // converter of the system; nothing when the system cannot decode that page.
    static std::optional<CodePage> forNumber(int number);
    // The number of the code page a dBASE/FoxPro language-driver byte names: 0 for none
    // (byte 0), -1 for a byte that names no known page.
    static int dbfLanguageDriverNumber(unsigned char driverId);

    static const CodePage& windows1250();

private:
    Id id_;
    const char16_t* upper_;   // 128 code points for 0x80..0xFF, nullptr for Latin-1 and Other
    QByteArray codec_;        // Other: the name of the system's converter
};
