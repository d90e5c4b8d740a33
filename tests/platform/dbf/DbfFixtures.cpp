#include "DbfFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Tables written by python3-dbf, and the formats it does not write (Visual FoxPro varchar and
// varbinary, dBASE level 7 with a dBASE IV memo file) put together byte by byte.
const char* const tablesScript = R"py(
import dbf, datetime, os, struct, sys
from decimal import Decimal
out = sys.argv[1]
D = datetime.date
T = datetime.datetime

def make(name, specs, kind, cp, rows, deleted=()):
    t = dbf.Table(os.path.join(out, name), specs, dbf_type=kind, codepage=cp)
    t.open(dbf.READ_WRITE)
    for r in rows:
        t.append(r)
    for i in deleted:
        dbf.delete(t[i])
    t.close()

make('vfp_types.dbf',
     'name C(20) null; qty N(5,0) null; price N(10,2) null; big N(12,0) null; born D null; ok L null; '
     'note M null; pic G null; cnt I null; cash Y null; stamp T null; dbl B null; fl F(10,3) null',
     'vfp', 'cp1250', [
    ('Žluťoučký kůň  ', 12, -3.5, 123456789012, D(2024, 2, 29), True,
     'Příliš žluťoučký kůň úpěl ďábelské ódy', b'\x00\x01\xffGIF', -7, Decimal('12.3456'),
     T(2024, 1, 2, 3, 4, 5, 678000), 1.25, 2.5),
    (dbf.Null,) * 13,
    ('', 0, 0, 0, None, False, '', b'', 0, Decimal(0), None, 0.0, 0.0),
])

make('db3_cp852.dbf', 'name C(15); qty N(9,0); big N(10,0); price N(8,3); born D; ok L; note M; fl F(12,4)',
     'db3', 'cp852', [
    ('Čeština ŘŽÝ', 123456789, 1234567890, -12.125, D(1999, 12, 31), False, 'Žluťoučký kůň. ' * 80, 3.1416),
    ('smazáno', 1, 1, 1, D(2000, 1, 1), True, 'smazáno', 1),
    ('odsazeno', -5, None, None, None, None, 'krátká', None),
], deleted=[1])

make('fp_cp1250.dbf', 'name C(10); note M; gen G; pic P; qty N(3,0); fl F(8,2)', 'fp', 'cp1250', [
    ('Kůň', 'fox memo ěščř', b'gen\x00bytes', b'\x89PNG', 5, 1.5),
    ('', '', b'', b'', None, None),
])

# A database container and a table bound to it (the tests write the backlink).
make('firma.dbf', 'objectid I; parentid I; objecttype C(10); objectname C(128); property M; code M; '
     'riinfo C(6); user M', 'vfp', 'cp1250', [
    (1, 1, 'Database', 'Database', '', '', '', ''),
    (2, 1, 'Folder', 'Tables', '', '', '', ''),
    (3, 1, 'Table', 'jina', '', '', '', ''),
    (4, 3, 'Field', 'posledni_modifikace_jina', '', '', '', ''),
    (5, 1, 'Table', 'zakaznik', '', '', '', ''),
    (6, 5, 'Field', 'id', '', '', '', ''),
    (7, 5, 'Field', 'zalozeni_zaznamu_stary', '', '', '', ''),
    (8, 5, 'Field', 'zalozeni_zaznamu', '', '', '', ''),
    (9, 5, 'Field', 'posledni_modifikace', '', '', '', ''),
    (10, 5, 'Field', 'nazev', '', '', '', ''),
    (11, 3, 'Field', 'nazev_jine_tabulky', '', '', '', ''),
    (12, 1, 'Table', 'cenik', '', '', '', ''),
    (13, 12, 'Field', 'id_varianta_cenik', '', '', '', ''),
    (14, 12, 'Field', 'id_varianta', '', '', '', ''),
    (15, 12, 'Field', 'id_cenik', '', '', '', ''),
    (16, 1, 'Table', 'kontakt', '', '', '', ''),
    (17, 16, 'Field', 'id_partner_kontakt', '', '', '', ''),
    (18, 16, 'Field', 'id_partner', '', '', '', ''),
    (19, 16, 'Field', 'id_partner_puvodni', '', '', '', ''),
    (20, 16, 'Field', 'kontakt', '', '', '', ''),
], deleted=[6])
os.rename(os.path.join(out, 'firma.dbf'), os.path.join(out, 'firma.dbc'))
os.rename(os.path.join(out, 'firma.fpt'), os.path.join(out, 'firma.dct'))
# Long names sharing their first 10 characters: the later header name is numbered.
make('cenik.dbf', 'id_variant I; id_varian2 I; id_cenik I', 'vfp', 'cp1250', [(1, 2, 3)])
# Three long names with the same first 10 characters, one of them exactly 10 long.
make('kontakt.dbf', 'id_partner I; id_partne2 I; id_partne3 I; kontakt C(20)', 'vfp', 'cp1250',
     [(1, 2, 3, 'mail')])
make('zakaznik.dbf', 'id I; zalozeni_z T; posledni_m T; nazev C(30)', 'vfp', 'cp1250', [
    (1, T(2023, 5, 6, 7, 8, 9), T(2024, 1, 1, 12, 0, 0), 'Firma s.r.o.'),
])

def write(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)

# Visual FoxPro varchar/varbinary: one _NullFlags bit per V/Q field (set: shorter than the
# width, the length in the last byte), then one per nullable field.
fields = [('ID', 'I', 4, 0x00), ('NOTE', 'C', 5, 0x02), ('NAME', 'V', 10, 0x02), ('CODE', 'Q', 6, 0x04),
          ('AMOUNT', 'N', 5, 0x02), ('_NullFlags', '0', 1, 0x05)]
# Bits: NOTE null 0; NAME short 1, null 2; CODE short 3; AMOUNT null 4.
rows = [
    struct.pack('<i', 1) + b'ab   ' + 'Čas'.encode('cp1250').ljust(9, b'\0') + bytes([3])
        + b'\x01\x02'.ljust(5, b'\0') + bytes([2]) + b'   42' + bytes([0b01010]),
    struct.pack('<i', 2) + b'zzzzz' + b'garbage!!\x05' + b'ABCDEF' + b'   99' + bytes([0b10101]),
    struct.pack('<i', 3) + b'  x  ' + b'abcdefghij' + b'\0' * 6 + b'    0' + bytes([0b01000]),
    struct.pack('<i', 4) + b'hello' + b'x  '.ljust(9, b'\0') + bytes([3]) + b'QWERTY' + b'   -1' + bytes([0b00010]),
]
reclen = 1 + sum(f[2] for f in fields)
header = struct.pack('<BBBBIHH', 0x32, 124, 1, 1, len(rows), 32 + 32 * len(fields) + 1 + 263, reclen)
header += b'\0' * 17 + bytes([0xC8]) + b'\0\0'
offset = 1
for name, kind, width, flags in fields:
    header += name.encode().ljust(11, b'\0') + kind.encode() + struct.pack('<I', offset) + bytes([width, 0, flags]) + b'\0' * 13
    offset += width
header += b'\r' + b'\0' * 263
write('vfp_var.dbf', header + b''.join(b' ' + r for r in rows) + b'\x1a')

# dBASE level 7: 48-byte descriptors with 32-byte names, big-endian integers with the sign bit
# flipped, sortable doubles, timestamps as a double of milliseconds, a dBASE IV memo file.
def l7int(v):
    return struct.pack('>I', (v & 0xffffffff) ^ 0x80000000)
def l7double(v):
    b = struct.pack('>d', v)
    if v >= 0:
        return bytes([b[0] ^ 0x80]) + b[1:]
    return bytes(x ^ 0xff for x in b)
def l7stamp(t):
    ms = t.toordinal() * 86400000 + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.microsecond // 1000
    return struct.pack('>d', float(ms))

block = 64
memo_text = 'Dlouhá poznámka k položce č. 1. ' * 5
memo = bytearray(512)
blocks = {}
def add_memo(data):
    start = len(memo) // block
    entry = b'\xff\xff\x08\x00' + struct.pack('<I', len(data) + 8) + data
    memo.extend(entry.ljust(-(-len(entry) // block) * block, b'\0'))
    return start
note_block = add_memo(memo_text.encode('cp1250'))
data_block = add_memo(b'\x00\x01\x02\xff')
memo[0:4] = struct.pack('<I', len(memo) // block)
memo[20:22] = struct.pack('<H', block)
write('level7.dbt', bytes(memo))

fields = [('ID', '+', 4), ('POCET', 'I', 4), ('CENA', 'O', 8), ('ZALOZENI_ZAZNAMU', '@', 8),
          ('POSLEDNI_MODIFIKACE', 'D', 8), ('NAZEV_POLOZKY', 'C', 20), ('POZNAMKA', 'M', 10), ('DATA', 'B', 10)]
rows = [
    l7int(1) + l7int(-42) + l7double(1234.5) + l7stamp(T(2024, 3, 15, 13, 45, 30, 250000)) + b'20240316'
        + 'Položka č. 1'.encode('cp1250').ljust(20) + str(note_block).rjust(10).encode() + str(data_block).rjust(10).encode(),
    l7int(2) + l7int(2147483647) + l7double(-0.125) + l7stamp(T(1970, 1, 1)) + b' ' * 8 + b' ' * 20 + b' ' * 20,
    l7int(3) + b'\0' * 4 + b'\0' * 8 + b'\0' * 8 + b' ' * 8 + b'x'.ljust(20) + b' ' * 20,
]
reclen = 1 + sum(f[2] for f in fields)
header = struct.pack('<BBBBIHH', 0x8C, 124, 1, 1, len(rows), 68 + 48 * len(fields) + 1, reclen)
header += b'\0' * 17 + bytes([0xC8]) + b'\0\0' + b'DBWINWE0'.ljust(32, b'\0') + b'\0' * 4
for name, kind, width in fields:
    header += name.encode().ljust(32, b'\0') + kind.encode() + bytes([width, 0]) + b'\0' * 13
header += b'\r'
write('level7.dbf', header + b''.join(b' ' + r for r in rows) + b'\x1a')
)py";

} // namespace

namespace dbftest {

const QString& writtenTables()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        if (!dir.isValid() || !writeWithPython(tablesScript, dir.path()))
            return QString();
        return dir.path();
    }();
    EXPECT_FALSE(path.isEmpty()) << "the fixture tables could not be written";
    return path;
}

void copyInto(const QString& dir, const QStringList& names)
{
    for (const QString& name : names) {
        const QString target = QDir(dir).filePath(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QDir(writtenTables()).filePath(name), target)) << name.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

bool writeWithPython(const char* script, const QString& dir)
{
    return testsupport::runPython(QString::fromUtf8(script), {dir});
}

bool moveFile(const QString& from, const QString& to)
{
    return from == to || QFile::rename(from, to);
}

void patchFile(const QString& path, qint64 offset, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void cutFile(const QString& path, qint64 size)
{
    ASSERT_TRUE(QFile::resize(path, size)) << path.toStdString();
}

QList<QVariantList> readRows(TableReader& reader)
{
    QList<QVariantList> rows;
    while (reader.next()) {
        QVariantList values;
        for (int i = 0; i < reader.fields().size(); ++i)
            values << reader.value(i);
        rows << values;
    }
    return rows;
}

void expectValue(const QVariant& actual, const QVariant& expected)
{
    if (!expected.isValid()) {
        EXPECT_FALSE(actual.isValid()) << "expected Null, got " << actual.toString().toStdString();
        return;
    }
    ASSERT_TRUE(actual.isValid()) << "expected " << expected.toString().toStdString() << ", got Null";
    ASSERT_EQ(actual.metaType(), expected.metaType()) << actual.metaType().name() << " instead of " << expected.metaType().name();
    switch (expected.metaType().id()) {
    case QMetaType::Double:
        EXPECT_DOUBLE_EQ(actual.toDouble(), expected.toDouble());
        break;
    case QMetaType::QDateTime:
        EXPECT_EQ(actual.toDateTime().date(), expected.toDateTime().date());
        EXPECT_EQ(actual.toDateTime().time(), expected.toDateTime().time());
        break;
    case QMetaType::QByteArray:
        EXPECT_EQ(actual.toByteArray().toHex().toStdString(), expected.toByteArray().toHex().toStdString());
        break;
    default:
        EXPECT_EQ(actual, expected) << actual.toString().toStdString() << " instead of " << expected.toString().toStdString();
    }
}

int fieldIndex(const TableReader& reader, const QString& name)
{
    const FieldDefs& defs = reader.fields();
    for (int i = 0; i < defs.size(); ++i) {
        if (defs.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace dbftest
