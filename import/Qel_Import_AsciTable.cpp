#include "import/Qel_Import_AsciTable.h"

#include "platform/db/Database.h"

#include <QDir>

QString TAsciTable::FilePath() const
{
    const QString dir = Session::defaultSession().database(AliasName).paramValue(QStringLiteral("PATH"));
    return QDir(dir).filePath(FileName);
}

void TAsciTable::Load()
{
    KeyLength = 0;
    for (int i = 0; i < LineKinds.Count(); ++i)
        KeyLength = std::max(KeyLength, int(LineKinds.GetName(i).size()));
    AtEnd = false;
    if (Mode >= 2)
        return;
    LoadFromFile(FilePath());
    ReadFirst();
}

void TAsciTable::Save()
{
    if (Mode == 0 || Mode == 2)
        SaveToFile(FilePath());
}

QString TAsciTable::ReadFirst()
{
    SetPosition(0);
    return ReadNext();
}

QString TAsciTable::ReadNext()
{
    CurrentLine = ReadLine();
    AtEnd = CurrentLine.isEmpty();
    return FindKind();
}

QString TAsciTable::FindKind()
{
    CurrentKind = 0;
    if (LineKinds.Count() == 0)
        return {};
    const QString prefix = CurrentLine.left(KeyLength);
    if (prefix.isEmpty())
        return {};   // an empty line has no kind
    for (int i = 0; i < LineKinds.Count(); ++i) {
        const QString name = LineKinds.GetName(i);
        if (name.contains(prefix)) {
            CurrentKind = i;
            return name;
        }
    }
    return {};
}
