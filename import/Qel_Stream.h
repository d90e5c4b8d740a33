#pragma once
// A memory stream that reads and writes text line by line. The text is 8-bit Windows-1250;
// a line ends with CR LF.

#include <QByteArray>
#include <QString>

class TTextMemoryStream {
public:
    TTextMemoryStream() = default;
    virtual ~TTextMemoryStream() = default;
    TTextMemoryStream(const TTextMemoryStream&) = delete;
    TTextMemoryStream& operator=(const TTextMemoryStream&) = delete;

    // The memory stream: bytes, a position in them, reading and writing at the position.
    const QByteArray& Memory() const { return Buffer; }
    qint64 Size() const { return Buffer.size(); }
    qint64 Position() const { return Pos; }
    void SetPosition(qint64 position);
    // Bytes read (fewer than count at the end).
    qint64 Read(char* dest, qint64 count);
    // Writes at the position, overwriting and growing the stream as needed.
    void Write(const char* data, qint64 count);
    void Clear();
    // Whole-file transfers; a file that cannot be read or written raises EInOutError naming it.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // Reads byte by byte until the stream ends or a byte equals Delimiter (consumed, not
    // kept). Bytes below 32 are dropped.
    QString ReadUntil(char Delimiter);
    // ReadUntil CR, then one more byte (the LF) is read and dropped.
    QString ReadLine();
    // The bytes of S, nothing after them.
    void WriteText(const QString& S);
    // S followed by CR LF.
    void WriteLine(const QString& S);

private:
    QByteArray Buffer;
    qint64 Pos = 0;
};
