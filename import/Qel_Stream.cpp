#include "import/Qel_Stream.h"

#include "platform/Exception.h"
#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>
#include <cstring>

void TTextMemoryStream::SetPosition(qint64 position)
{
    Pos = position < 0 ? 0 : position;
}

qint64 TTextMemoryStream::Read(char* dest, qint64 count)
{
    const qint64 n = qBound<qint64>(0, Buffer.size() - Pos, count);
    if (n > 0) {
        std::memcpy(dest, Buffer.constData() + Pos, size_t(n));
        Pos += n;
    }
    return n;
}

void TTextMemoryStream::Write(const char* data, qint64 count)
{
    if (count <= 0)
        return;
    if (Pos + count > Buffer.size())
        Buffer.resize(Pos + count, '\0');   // a position past the end leaves zeros between
    std::memcpy(Buffer.data() + Pos, data, size_t(count));
    Pos += count;
}

void TTextMemoryStream::Clear()
{
    Buffer.clear();
    Pos = 0;
}

void TTextMemoryStream::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
    Buffer = std::move(bytes);
    Pos = 0;
}

void TTextMemoryStream::SaveToFile(const QString& fileName) const
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Buffer) != Buffer.size() || !f.flush())
        throw EInOutError(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(QDir::toNativeSeparators(fileName), f.errorString()));
}

QString TTextMemoryStream::ReadUntil(char Delimiter)
{
    QByteArray bytes;
    while (Pos < Buffer.size()) {
        const char c = Buffer.at(Pos++);
        if (c == Delimiter)
            break;
        if (static_cast<unsigned char>(c) >= 32)
            bytes.append(c);
    }
    return CodePage::windows1250().decode(bytes);
}

QString TTextMemoryStream::ReadLine()
{
    QString s = ReadUntil('\r');
    if (Pos < Buffer.size())
        ++Pos;   // the LF
    return s;
}

void TTextMemoryStream::WriteText(const QString& S)
{
    const QByteArray bytes = CodePage::windows1250().encode(S);
    Write(bytes.constData(), bytes.size());
}

void TTextMemoryStream::WriteLine(const QString& S)
{
    WriteText(S);
    Write("\r\n", 2);
}
