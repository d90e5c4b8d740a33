#include "support/TestSupport.h"
#include "BrevanFixture.h"

#include "platform/text/CodePage.h"

#include <QDir>
#include <QFile>

namespace brevantest {

bool createKelvorDatabase(const QString& path, bool practice)
{
    return testsupport::copyKelvorDatabase(path, practice);
}

Aliases::Aliases(const QString& sourceDir, const QString& destFile)
{
    source.setDriverName(QStringLiteral("STANDARD"));
    source.params() << QStringLiteral("PATH=") + sourceDir << QStringLiteral("DEFAULT DRIVER=FOXPRO")
                    << QStringLiteral("ENABLE BCD=tRUE");
    for (Database* db : {&dest, &probe}) {
        db->setDriverName(QStringLiteral("INTRBASE"));
        db->params() << QStringLiteral("USER NAME=SYSDBA") << QStringLiteral("LANGDRIVER=FOXCZWIN")
                     << QStringLiteral("SERVER NAME=") + destFile << QStringLiteral("SQLDIALECT=3");
    }
}

QVariant Sql::value(const QString& sql) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0)->value();
}

QList<QVariantList> Sql::rows(const QString& sql) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(sql);
    QList<QVariantList> result;
    for (q.open(); !q.eof(); q.next()) {
        QVariantList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i)->value();
        result << row;
    }
    return result;
}

void Sql::exec(const QString& sql) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(sql);
    q.execSQL();
}

qint64 Sql::rowsOf(const QString& select) const
{
    Query q;
    q.setDatabaseName(alias_);
    q.setSql(select);
    return q.recordCount();
}

QMap<QString, bool> afterTriggerStates(const Sql& db)
{
    QMap<QString, bool> states;
    const auto rows = db.rows(QStringLiteral(
        "select trim(RDB$TRIGGER_NAME), coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS "
        "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$TRIGGER_TYPE in (2, 4, 6)"));
    for (const QVariantList& row : rows)
        states.insert(row[0].toString(), row[1].toInt() == 0);
    return states;
}

QStringList importLog(const QString& dir)
{
    QFile f(QDir(dir).filePath(QStringLiteral("Import.txt")));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no Import.txt in " << dir.toStdString();
        return {};
    }
    const QString text = CodePage::windows1250().decode(f.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

Answers::Answers(std::vector<QMessageBox::StandardButton> script)
    : script_(std::move(script)),
      answerer_([this](const MessageRequest& r) {
          shown.push_back(r);
          if (!(r.buttons & QMessageBox::Yes))
              return QMessageBox::Ok;
          if (script_.empty())
              return QMessageBox::Yes;
          const QMessageBox::StandardButton answer = script_.front();
          script_.erase(script_.begin());
          return answer;
      })
{
}

void ConversionTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
}

void ConversionTest::TearDown()
{
    QDir::setCurrent(previousDir);
}

} // namespace brevantest
