#include "platform/db/firebird/FbConnection.h"

#include "platform/Exception.h"
#include "platform/db/firebird/FbError.h"
#include "platform/db/firebird/FbImpl.h"
#include "platform/db/firebird/FbLockFolder.h"

#include <mutex>

namespace fb {

namespace {

void addString(QByteArray& block, char tag, const QByteArray& value, const char* what)
{
    if (value.size() > 255)
        throw EDatabaseError(QStringLiteral("The %1 is longer than 255 bytes").arg(QLatin1String(what)));
    block += tag;
    block += static_cast<char>(value.size());
    block += value;
}

void addInt(QByteArray& block, char tag, quint32 value)
{
    block += tag;
    block += char(4);
    for (int i = 0; i < 4; ++i)
        block += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

Connection::Impl::Impl(const ConnectParams& p) : params(p), charset(Charset::forName(p.charset)) {}

Connection::Impl::~Impl()
{
    shutdown();
}

QByteArray Connection::Impl::parameterBlock(int pageSize) const
{
    QByteArray dpb;
    dpb += char(isc_dpb_version1);
    addString(dpb, isc_dpb_utf8_filename, {}, "flag");
    addString(dpb, isc_dpb_user_name, params.user.toUtf8(), "user name");
    if (!params.password.isEmpty())
        addString(dpb, isc_dpb_password, params.password.toUtf8(), "password");
    if (!params.role.isEmpty())
        addString(dpb, isc_dpb_sql_role_name, params.role.toUtf8(), "role name");
    addString(dpb, isc_dpb_lc_ctype, params.charset.trimmed().toUpper().toLatin1(), "character set name");
    addInt(dpb, isc_dpb_sql_dialect, static_cast<quint32>(params.dialect));
    if (pageSize > 0) {
        addInt(dpb, isc_dpb_page_size, static_cast<quint32>(pageSize));
        addString(dpb, isc_dpb_set_db_charset, QByteArrayLiteral("WIN1250"), "character set name");
    }
    return dpb;
}

void Connection::Impl::attach()
{
    const QByteArray name = params.database.toUtf8();
    const QByteArray dpb = parameterBlock(0);
    prepareEmbeddedLockFolder();
    Status status;
    if (isc_attach_database(status, static_cast<short>(name.size()), name.constData(), &db,
                            static_cast<short>(dpb.size()), dpb.constData()))
        throwEngineError(status, QStringLiteral("Database: %1").arg(params.database));
}

void Connection::Impl::create(int pageSize)
{
    // The file name travels as a parameter of the call, never inside SQL text, so no
    // character of it can change what is executed.
    const QByteArray name = params.database.toUtf8();
    const QByteArray dpb = parameterBlock(pageSize);
    prepareEmbeddedLockFolder();
    Status status;
    if (isc_create_database(status, static_cast<short>(name.size()), name.constData(), &db,
                            static_cast<short>(dpb.size()), dpb.constData(), 0))
        throwEngineError(status, QStringLiteral("Database: %1").arg(params.database));
}

void Connection::Impl::shutdown() noexcept
{
    closeCursors();
    for (Statement::Impl* statement : statements)
        statement->release();
    statements.clear();
    if (tr) {
        Status status;
        if (isc_commit_transaction(status, &tr)) {
            Status ignored;
            if (isc_rollback_transaction(ignored, &tr))
                fb_disconnect_transaction(ignored, &tr);
        }
        tr = 0;
    }
    if (db) {
        Status status;
        isc_detach_database(status, &db);
        db = 0;
    }
}

Connection::Connection() = default;

Connection::Connection(const ConnectParams& params) : d(std::make_unique<Impl>(params))
{
    d->attach();
}

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::createDatabase(const ConnectParams& params, int pageSize)
{
    std::unique_ptr<Connection> connection(new Connection());
    connection->d = std::make_unique<Impl>(params);
    connection->d->create(pageSize);
    return connection;
}

const ConnectParams& Connection::params() const
{
    return d->params;
}

void Connection::executeImmediate(const QString& sql)
{
    prepare(sql)->execute();
}

std::unique_ptr<Statement> Connection::prepare(const QString& sql)
{
    return std::unique_ptr<Statement>(new Statement(std::make_unique<Statement::Impl>(d.get(), sql)));
}

void Connection::commitRetaining()
{
    d->commitRetaining();
}

void Connection::commit()
{
    d->commit();
}

void Connection::rollback()
{
    d->rollback();
}

void Connection::rollbackRetaining()
{
    d->rollbackRetaining();
}

bool Connection::inTransaction() const
{
    return d->tr != 0;
}

} // namespace fb

void fb::shutdownEngine() noexcept
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

namespace {
// Asked before the library shuts its connections down; an answer other than 0 declines.
int declineShutdownOnSignal(const int reason, const int, void*)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}
} // namespace

void fb::leaveSignalsToProgram() noexcept
{
    static std::once_flag once;
    std::call_once(once, [] {
        fb::Status status;
        fb_shutdown_callback(status, declineShutdownOnSignal, fb_shut_confirmation, nullptr);
    });
}
