#include "import/Qel_Import_LogFile.h"

#include "platform/Exception.h"
#include "platform/text/CodePage.h"

#include <QDir>

namespace {
EInOutError WriteError(const QString& Path, const QFile& File)
{
    return EInOutError(QStringLiteral("Do souboru %1 nelze zapisovat: %2").arg(QDir::toNativeSeparators(Path), File.errorString()));
}
} // namespace

TImportLogFile::TImportLogFile(const QString& FileName, TOpenMode Mode)
    : Path(QDir::current().absoluteFilePath(FileName)), File(Path)
{
    if (Mode == omAppend) {
        if (!File.open(QIODevice::WriteOnly | QIODevice::Append))
            throw WriteError(Path, File);
    } else if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw EInOutError(QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(QDir::toNativeSeparators(Path), File.errorString()));
    }
}

TImportLogFile::~TImportLogFile()
{
    Close();
}

void TImportLogFile::WriteLine(const QString& Line)
{
    QByteArray bytes = CodePage::windows1250().encode(Line);
    bytes.append("\r\n", 2);
    if (!File.isOpen() || File.write(bytes) != bytes.size() || !File.flush())
        throw WriteError(Path, File);
}

void TImportLogFile::Close()
{
    if (File.isOpen())
        File.close();
}

QString TImportLogFile::OneLine(const QString& Value)
{
    if (!Value.contains(QLatin1Char('\r')) && !Value.contains(QLatin1Char('\n')))
        return Value;
    QString text = Value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}
