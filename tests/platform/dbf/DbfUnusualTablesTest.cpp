// Tables that real applications write a little differently from the others, read like the
// others: a field list that ends with a line feed, a Visual FoxPro blob field of type "W".

#include "DbfFixtures.h"
#include "platform/db/desktop/TableReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace dbftest;

namespace {

// vfp_types.dbf: 13 fields and _NullFlags, 32 bytes each from offset 32; PIC (G) the eighth.
constexpr qint64 picDescriptor = 32 + 7 * 32;

qint64 terminatorOf(const QString& path)
{
    const QByteArray header = testsupport::readFile(path);
    qint64 at = 32;
    while (at < header.size() && header.at(at) != '\r')
        at += 32;
    return at;
}

} // namespace

TEST(DbfUnusualTables, AFieldListEndingWithALineFeedIsRead)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("vfp_types.dbf"), QStringLiteral("vfp_types.fpt")});
    const QString path = dir.filePath(QStringLiteral("vfp_types.dbf"));
    QList<QVariantList> expected;
    {
        const auto reader = openDbfReader(path);
        expected = readRows(*reader);
    }
    patchFile(path, terminatorOf(path), QByteArray("\n"));
    const auto reader = openDbfReader(path);
    EXPECT_EQ(reader->fields().size(), 13);
    const QList<QVariantList> rows = readRows(*reader);
    ASSERT_EQ(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            expectValue(rows[r][c], expected[r][c]);

    // Still refused where the record length disagrees with the fields.
    const QByteArray h = testsupport::readFile(path);
    const quint16 length = qFromLittleEndian<quint16>(h.constData() + 10) + 1;
    patchFile(path, 10, QByteArray(reinterpret_cast<const char*>(&length), 2));
    const QString message = errorOf([&] { openDbfReader(path); });
    EXPECT_TRUE(message.contains(QStringLiteral("délka záznamu"))) << message.toStdString();
}

TEST(DbfUnusualTables, AVisualFoxProBlobFieldIsReadAsBytes)
{
    QTemporaryDir dir;
    copyInto(dir.path(), {QStringLiteral("vfp_types.dbf"), QStringLiteral("vfp_types.fpt")});
    const QString path = dir.filePath(QStringLiteral("vfp_types.dbf"));
    patchFile(path, picDescriptor + 11, "W");
    const auto reader = openDbfReader(path);
    const int pic = fieldIndex(*reader, QStringLiteral("PIC"));
    ASSERT_GE(pic, 0);
    EXPECT_EQ(reader->fields().at(pic).type, ftBlob);
    const QList<QVariantList> rows = readRows(*reader);
    ASSERT_EQ(rows.size(), 3);
    expectValue(rows[0][pic], QByteArray("\x00\x01\xffGIF", 6));
}
