#include "support/TestSupport.h"

#include "platform/db/firebird/FbLockFolder.h"

#include "platform/text/CodePage.h"

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

QString debianPython()
{
    return QStringLiteral("/usr/bin/python3");
}

static bool runProcess(const QString& program, const QStringList& args, const QByteArray& input,
                       QByteArray* output, const QString& what)
{
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted(30000)) {
        ADD_FAILURE() << what.toStdString() << ": cannot start " << program.toStdString();
        return false;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(300000);
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    if (output)
        *output = out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << what.toStdString() << " failed (" << p.exitCode() << "):\n"
                      << err.toStdString() << out.toStdString();
        return false;
    }
    return true;
}

bool runPython(const QString& script, const QStringList& args, QByteArray* output)
{
    return runProcess(debianPython(), QStringList{QStringLiteral("-c"), script} + args, {}, output,
                      QStringLiteral("python"));
}

bool runIsql(const QString& databasePath, const QString& sql, bool create, QByteArray* output)
{
    // isql uses the same lock folder as the engine in this process.
    fb::prepareEmbeddedLockFolder();
    QString quoted = databasePath;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    if (create) {
        // Created first with forced writes off: a test database needs no wait for the disk
        // after every statement.
        const QString createSql = QStringLiteral("set sql dialect 3;\ncreate database '%1' user 'SYSDBA' "
                                                 "page_size 8192 default character set WIN1250;\n")
                                      .arg(quoted);
        if (!runProcess(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-ch"), QStringLiteral("UTF8")},
                        createSql.toUtf8(), nullptr, QStringLiteral("isql create")))
            return false;
        // As the owner: the engine would otherwise take the system user's name.
        if (!runProcess(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-write"), QStringLiteral("async"), databasePath}, {}, nullptr,
                        QStringLiteral("gfix")))
            return false;
    }
    QString text = QStringLiteral("connect '%1' user 'SYSDBA';\n").arg(quoted);
    text += sql;
    text += QStringLiteral("\ncommit;\n");
    return runProcess(QStringLiteral("isql-fb"),
                      {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-e"),
                       QStringLiteral("-ch"), QStringLiteral("UTF8")},
                      text.toUtf8(), output, QStringLiteral("isql"));
}

bool writeDbf(const QString& path, const QString& fields, const QString& rows, const QString& type)
{
    const QString script = QStringLiteral(
                               "import dbf, datetime, sys\n"
                               "t = dbf.Table(sys.argv[1], sys.argv[2], codepage='cp1250', dbf_type=sys.argv[3])\n"
                               "t.open(dbf.READ_WRITE)\n"
                               "for r in %1:\n"
                               "    t.append(r)\n"
                               "t.close()\n")
                               .arg(rows);
    return runPython(script, {path, fields, type});
}

// Puts a copy of the template database `made` at `path`; the first call makes the template with
// `make` (a template that could not be made completely is removed, so that no later test starts
// from half of it).
static bool copyTemplateDatabase(const QString& made, const std::function<bool()>& make, const QString& path)
{
    if (!QFile::exists(made) && !make()) {
        QFile::remove(made);
        return false;
    }
    QFile::remove(path);
    if (!QFile::copy(made, path)) {
        ADD_FAILURE() << "cannot copy " << made.toStdString() << " to " << path.toStdString();
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

static QString sqlKey(const QString& sql)
{
    return QString::fromLatin1(QCryptographicHash::hash(sql.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool copyKelvorDatabase(const QString& path, bool practice, const QString& sql)
{
    static QTemporaryDir templates;
    const QString base = practice ? QStringLiteral("practice") : QStringLiteral("empty");
    if (!sql.isEmpty()) {
        const QString made = templates.filePath(base + QLatin1Char('-') + sqlKey(sql) + QStringLiteral(".fdb"));
        return copyTemplateDatabase(
            made, [&] { return copyKelvorDatabase(made, practice) && runIsql(made, sql, false); }, path);
    }
    const QString made = templates.filePath(base + QStringLiteral(".fdb"));
    return copyTemplateDatabase(
        made,
        [&] {
            QStringList args{QStringLiteral(KELVOR_SOURCE_DIR "/schema/create-kelvor-db.sh")};
            if (practice)
                args << QStringLiteral("--practice");
            return runProcess(QStringLiteral("bash"), args << made, {}, nullptr, QStringLiteral("create-kelvor-db.sh"));
        },
        path);
}

bool copySchemaDatabase(const QString& schema, const QString& path)
{
    static QTemporaryDir templates;
    const QString made = templates.filePath(sqlKey(schema) + QStringLiteral(".fdb"));
    return copyTemplateDatabase(made, [&] { return runIsql(made, schema, true); }, path);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

QStringList logLines(const QByteArray& windows1250)
{
    QStringList lines = CodePage::windows1250().decode(windows1250).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ScopedCurrentDir::ScopedCurrentDir(const QString& path)
    : previous_(QDir::currentPath()), entered_(QDir::setCurrent(path))
{
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    QDir::setCurrent(previous_);
}

} // namespace testsupport
