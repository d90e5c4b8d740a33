#pragma once
// Helpers shared by the tests: Debian's python (for fixtures written by independent tools),
// isql for embedded Firebird databases, and small file utilities.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Debian's own python3, which has python3-dbf and python3-dbfread installed.
QString debianPython();

// Runs a python script text with arguments; fails the current test (ADD_FAILURE) and returns
// false when it exits non-zero. stdout is returned through `output` when given.
bool runPython(const QString& script, const QStringList& args = {}, QByteArray* output = nullptr);

// Runs SQL through isql with the embedded engine (statements end with ";"). When `create` is
// set the script is prefixed with CREATE DATABASE for `databasePath` (dialect 3, default
// character set WIN1250, user SYSDBA); otherwise it connects to the existing file.
bool runIsql(const QString& databasePath, const QString& sql, bool create, QByteArray* output = nullptr);

// Writes a Visual FoxPro table (code page 1250) with python3-dbf, an implementation
// independent of ours. `fields` is dbf's field list ("NAME C(20); QTY N(5,0); D D; M M"),
// `rows` a python list of tuples ("[('a', 1, None, 'memo')]"; datetime is imported). `type`
// is dbf's name of another kind of table ("db3": dBASE).
bool writeDbf(const QString& path, const QString& fields, const QString& rows, const QString& type = QStringLiteral("vfp"));

// Puts a Kelvor test database (schema/create-kelvor-db.sh; with `practice` a small
// practice's data; then `sql`, when given, run on it through runIsql) at `path`, replacing a
// file there. Each variant is built once per test program and copied after that. Fails the
// current test and returns false when it cannot.
bool copyKelvorDatabase(const QString& path, bool practice = false, const QString& sql = QString());

// Puts a Firebird database made from `schema` (runIsql with create) at `path`. Each schema is
// made once per test program and copied after that. Fails the current test and returns false
// when it cannot.
bool copySchemaDatabase(const QString& schema, const QString& path);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// The lines of a log written in Windows-1250 with CR LF line ends ("Import.txt"), without
// the empty one after the last line end.
QStringList logLines(const QByteArray& windows1250);

// Makes a folder the process's current directory (where the jobs write "Import.txt") until
// it is destroyed, then returns to the one before.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const QString& path);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;
    bool entered() const { return entered_; }

private:
    QString previous_;
    bool entered_;
};

} // namespace testsupport
