#pragma once
// Single-byte code pages at the edges of the program: .DBF/.DB files name theirs in the header,
// the Firebird connection and the log speak Windows-1250. Inside, text is QString.

#include <QByteArray>
#include <QString>

class CodePage {
public:
    enum Id { Cp1250, Cp1252, Cp852, Cp437, Cp850, Cp1251, Cp866, Latin1 };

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

    static const CodePage& windows1250();

private:
    Id id_;
    const char16_t* upper_;   // 128 code points for 0x80..0xFF, nullptr for Latin-1
};
