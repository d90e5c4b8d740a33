// Paradox tables written by pxlib's own writer, read back through the table reader.

#include "platform/Exception.h"
#include "platform/db/desktop/ParadoxReader.h"
#include "platform/text/CodePage.h"
#include "support/ForkedCall.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

extern "C" {
#include <paradox.h>
}

namespace {

struct Column {
    QByteArray name;   // raw bytes in the table's code page
    char type;
    int length;
    int decimals = 0;  // BCD only
};

// Writes a table with pxlib: one record buffer filled column by column, then added.
class TableWriter {
public:
    TableWriter(const QString& path, const std::vector<Column>& columns, int codePage = 1250,
                const QString& blobPath = {})
        : doc_(PX_new())
    {
        auto* fields = static_cast<pxfield_t*>(doc_->malloc(doc_, columns.size() * sizeof(pxfield_t), "fields"));
        int offset = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            fields[i].px_fname = PX_strdup(doc_, columns[i].name.constData());
            fields[i].px_ftype = columns[i].type;
            fields[i].px_flen = columns[i].type == pxfBCD ? 17 : columns[i].length;
            fields[i].px_fdc = columns[i].decimals;
            offsets_.push_back(offset);
            lengths_.push_back(fields[i].px_flen);
            offset += fields[i].px_flen;
        }
        if (PX_create_file(doc_, fields, int(columns.size()), QFile::encodeName(path).constData(),
                           pxfFileTypNonIndexDB) < 0)
            ADD_FAILURE() << "cannot create " << path.toStdString();
        if (codePage)
            PX_set_value(doc_, "codepage", float(codePage));
        if (!blobPath.isEmpty() && PX_set_blob_file(doc_, QFile::encodeName(blobPath).constData()) < 0)
            ADD_FAILURE() << "cannot create " << blobPath.toStdString();
        record_.assign(size_t(offset), '\0');
    }
    ~TableWriter()
    {
        PX_close(doc_);
        PX_delete(doc_);
    }

    char* at(int column) { return record_.data() + offsets_[size_t(column)]; }
    int length(int column) const { return lengths_[size_t(column)]; }

    void alpha(int c, const QByteArray& v) { PX_put_data_alpha(doc_, at(c), length(c), raw(v)); }
    void shortInt(int c, short v) { PX_put_data_short(doc_, at(c), 2, v); }
    void longInt(int c, int v) { PX_put_data_long(doc_, at(c), 4, v); }
    void number(int c, double v) { PX_put_data_double(doc_, at(c), 8, v); }
    void logical(int c, bool v) { PX_put_data_byte(doc_, at(c), 1, v ? 1 : 0); }
    void bcd(int c, const char* text, int decimals)
    {
        PX_put_data_bcd(doc_, at(c), decimals, const_cast<char*>(text));
    }
    void bytes(int c, const QByteArray& v) { PX_put_data_bytes(doc_, at(c), length(c), raw(v)); }
    void blob(int c, const QByteArray& v)
    {
        if (PX_put_data_blob(doc_, at(c), length(c), raw(v), int(v.size())) < 0)
            ADD_FAILURE() << "cannot write a blob";
    }
    // Dates and times in pxlib's own encoding.
    void date(int c, int y, int m, int d) { longInt(c, int(take(PX_make_date(doc_, y, m, d)).value.lval)); }
    void time(int c, int h, int m, int s) { longInt(c, int(take(PX_make_time(doc_, h, m, s)).value.lval)); }
    void timestamp(int c, int y, int mo, int d, int h, int mi, int s)
    {
        number(c, take(PX_make_timestamp(doc_, y, mo, d, h, mi, s)).value.dval);
    }

    void add()
    {
        if (PX_put_record(doc_, record_.data()) < 0)
            ADD_FAILURE() << "cannot add a record";
        std::fill(record_.begin(), record_.end(), '\0');
    }

    // Paradox deletes a record by moving the ones behind it up; the stale last copy stays.
    void remove(int recno)
    {
        if (PX_delete_record(doc_, recno) < 0)
            ADD_FAILURE() << "cannot delete record " << recno;
    }

private:
    // pxlib's writer takes `char*` for data it only reads.
    static char* raw(const QByteArray& v) { return const_cast<char*>(v.constData()); }
    pxval_t take(pxval_t* made)
    {
        const pxval_t v = *made;
        doc_->free(doc_, made);
        return v;
    }

    pxdoc_t* doc_;
    std::vector<char> record_;
    std::vector<int> offsets_;
    std::vector<int> lengths_;
};

QByteArray cp1250(const QString& text) { return CodePage(CodePage::Cp1250).encode(text); }

void resizeFile(const QString& path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.resize(size)) << path.toStdString();
}

void patchFile(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

std::vector<QVariantList> readAll(TableReader& reader)
{
    std::vector<QVariantList> rows;
    while (reader.next()) {
        QVariantList row;
        for (int i = 0; i < reader.fields().size(); ++i)
            row << reader.value(i);
        rows.push_back(row);
    }
    return rows;
}

// Runs `body` and returns the EDatabaseError message it throws (empty and a failure otherwise).
QString errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const EDatabaseError& e) {
        return e.message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected exception: " << e.what();
        return {};
    }
    ADD_FAILURE() << "no EDatabaseError";
    return {};
}

class ParadoxReaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// Every column type, a row of values, a row of Nulls and a row of negative / edge values.
TEST_F(ParadoxReaderTest, ReadsEveryColumnTypeWithItsDefinition)
{
    const QString table = path(QStringLiteral("VSE.DB"));
    {
        TableWriter w(table,
                      {{cp1250(QStringLiteral("Název")), pxfAlpha, 20},
                       {"Pocet", pxfShort, 2},
                       {"Kod", pxfLong, 4},
                       {"Cena", pxfCurrency, 8},
                       {"Vaha", pxfNumber, 8},
                       {"Plati", pxfLogical, 1},
                       {"Datum", pxfDate, 4},
                       {"Cas", pxfTime, 4},
                       {"Okamzik", pxfTimestamp, 8},
                       {"Id", pxfAutoInc, 4},
                       {"Presne", pxfBCD, 17, 2},
                       {"Data", pxfBytes, 4},
                       {"Pozn", pxfMemoBLOb, 20},
                       {"Format", pxfFmtMemoBLOb, 20},
                       {"Obsah", pxfBLOb, 20},
                       {"Obraz", pxfGraphic, 30},
                       {"Ole", pxfOLE, 20}},
                      1250, path(QStringLiteral("VSE.MB")));
        w.alpha(0, cp1250(QStringLiteral("  Žluťoučký kůň   ")));
        w.shortInt(1, 12);
        w.longInt(2, 123456);
        w.number(3, 1234.5);
        w.number(4, 0.125);
        w.logical(5, true);
        w.date(6, 2024, 2, 1);
        w.time(7, 7, 5, 0);
        w.timestamp(8, 2024, 2, 1, 7, 5, 30);
        w.longInt(9, 1);
        w.bcd(10, "1234.56", 2);
        w.bytes(11, QByteArray("\x01\x00\xff\x7f", 4));
        w.blob(12, cp1250(QStringLiteral("úpěl")));
        w.blob(13, cp1250(QStringLiteral("ďábelské ódy")));
        w.blob(14, QByteArray("\x00\x01\x02", 3));
        w.blob(15, QByteArray("8 bytes!PICT"));   // a picture's own 8 bytes, then the picture
        w.blob(16, QByteArray("OLE", 3));
        w.add();
        w.add();   // every column empty
        w.alpha(0, "   ");
        w.shortInt(1, -12);
        w.longInt(2, -123456);
        w.number(3, -0.01);
        w.number(4, 0.0);
        w.logical(5, false);
        w.date(6, 1, 1, 1);
        w.time(7, 0, 0, 0);
        w.timestamp(8, 1999, 12, 31, 23, 59, 59);
        w.longInt(9, 2);
        w.bcd(10, "-0.05", 2);
        w.add();
    }

    ParadoxReader reader(table);
    EXPECT_EQ(reader.codePage().id(), CodePage::Cp1250);
    EXPECT_EQ(reader.physicalRowCount(), 3);

    struct Def {
        const char* name;
        FieldType type;
        int size, precision, scale;
        bool autoInc;
    };
    const Def defs[] = {{"Název", ftString, 20, 0, 0, false},  {"Pocet", ftSmallint, 0, 0, 0, false},
                        {"Kod", ftInteger, 0, 0, 0, false},    {"Cena", ftCurrency, 0, 0, 0, false},
                        {"Vaha", ftFloat, 0, 0, 0, false},     {"Plati", ftBoolean, 0, 0, 0, false},
                        {"Datum", ftDate, 0, 0, 0, false},     {"Cas", ftTime, 0, 0, 0, false},
                        {"Okamzik", ftDateTime, 0, 0, 0, false}, {"Id", ftAutoInc, 0, 0, 0, true},
                        {"Presne", ftBCD, 0, 32, 2, false},    {"Data", ftBytes, 4, 0, 0, false},
                        {"Pozn", ftMemo, 0, 0, 0, false},      {"Format", ftMemo, 0, 0, 0, false},
                        {"Obsah", ftBlob, 0, 0, 0, false},     {"Obraz", ftGraphic, 0, 0, 0, false},
                        {"Ole", ftParadoxOle, 0, 0, 0, false}};
    ASSERT_EQ(reader.fields().size(), int(std::size(defs)));
    for (int i = 0; i < reader.fields().size(); ++i) {
        SCOPED_TRACE(defs[i].name);
        const FieldDef& f = reader.fields()[i];
        EXPECT_EQ(f.name, QString::fromUtf8(defs[i].name));
        EXPECT_EQ(f.type, defs[i].type);
        EXPECT_EQ(f.size, defs[i].size);
        EXPECT_EQ(f.precision, defs[i].precision);
        EXPECT_EQ(f.scale, defs[i].scale);
        EXPECT_EQ(f.autoInc, defs[i].autoInc);
    }

    const std::vector<QVariantList> expected = {
        {QStringLiteral("  Žluťoučký kůň"), 12, 123456, 1234.5, 0.125, true, QDate(2024, 2, 1), QTime(7, 5),
         QDateTime(QDate(2024, 2, 1), QTime(7, 5, 30)), 1, 1234.56, QByteArray("\x01\x00\xff\x7f", 4),
         QStringLiteral("úpěl"), QStringLiteral("ďábelské ódy"), QByteArray("\x00\x01\x02", 3),
         QByteArray("PICT"), QByteArray("OLE")},
        QVariantList(17, QVariant()),
        {QString(""), -12, -123456, -0.01, 0.0, false, QDate(1, 1, 1), QTime(0, 0),
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), 2, -0.05, QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
    };
    const auto rows = readAll(reader);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < int(std::size(defs)); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << ", " << defs[c].name);
            const QVariant& got = rows[r][c];
            const QVariant& want = expected[r][c];
            EXPECT_EQ(got.isValid(), want.isValid()) << got.toString().toStdString();
            if (want.typeId() == QMetaType::Double) {
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            } else {
                EXPECT_EQ(got, want) << got.toString().toStdString();
            }
            if (want.isValid()) {
                EXPECT_EQ(got.typeId(), want.typeId());
            }
        }
    }
}

// The header's code page decodes texts and column names; one we do not know means Windows-1250.
TEST_F(ParadoxReaderTest, DecodesTextsWithTheHeaderCodePage)
{
    struct Case {
        int headerCodePage;
        CodePage::Id expected;
        QString name;
        QString text;
    };
    const Case cases[] = {
        {1250, CodePage::Cp1250, QStringLiteral("Čísla"), QStringLiteral("Příliš žluťoučký kůň")},
        {852, CodePage::Cp852, QStringLiteral("Čísla"), QStringLiteral("Příliš žluťoučký kůň")},
        {1252, CodePage::Cp1252, QStringLiteral("Cisla"), QStringLiteral("Café déjà vu")},
        {437, CodePage::Cp437, QStringLiteral("Cisla"), QStringLiteral("Größe")},
        {895, CodePage::Kamenicky, QStringLiteral("Čísla"), QStringLiteral("Příliš žluťoučký kůň")},
        {620, CodePage::Mazovia, QStringLiteral("Liczby"), QStringLiteral("Zażółć gęślą jaźń")},
        {936, CodePage::Other, QStringLiteral("设计编号"), QStringLiteral("设计 编号")},
        {1253, CodePage::Other, QStringLiteral("Αριθμός"), QStringLiteral("Καλημέρα")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headerCodePage);
        const QString table = path(QStringLiteral("CP%1.DB").arg(c.headerCodePage));
        const std::optional<CodePage> page = CodePage::forNumber(c.headerCodePage);
        ASSERT_TRUE(page.has_value());
        {
            TableWriter w(table, {{page->encode(c.name), pxfAlpha, 40}}, c.headerCodePage);
            w.alpha(0, page->encode(c.text + QStringLiteral("  ")));
            w.add();
        }
        ParadoxReader reader(table);
        EXPECT_EQ(reader.codePage().id(), c.expected);
        EXPECT_EQ(reader.fields()[0].name, c.name);
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.value(0), QVariant(c.text));
    }
    // A declared code page that cannot be decoded (no page at all) is refused.
    for (const int number : {999}) {
        SCOPED_TRACE(number);
        const QString table = path(QStringLiteral("CP%1.DB").arg(number));
        {
            TableWriter w(table, {{"Nazev", pxfAlpha, 40}}, number);
            w.alpha(0, "text");
            w.add();
        }
        const QString message = errorOf([&] { ParadoxReader reader(table); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(table))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("kódovou stránku %1").arg(number))) << message.toStdString();
    }
}

// Memo and blob values that live in the .MB (large and suballocated ones), next to ones that fit
// into the record; the .MB is found whatever the case of its name.
// pxlib reads the header of the file this reader checked and opened, not of whatever the name
// leads to by then: the table file is opened once.
TEST_F(ParadoxReaderTest, TheTableFileIsOpenedOnce)
{
    const QString table = path(QStringLiteral("ONCE.DB"));
    {
        TableWriter w(table, {{"Nazev", pxfAlpha, 10}});
        w.alpha(0, "jednou");
        w.add();
    }
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Reads are watched too: the kernel folds identical events that follow each other into one.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(table).constData(), IN_OPEN | IN_ACCESS), 0);
    {
        ParadoxReader reader(table);
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.value(0), QVariant(QStringLiteral("jednou")));
    }
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (const char* p = events; p < events + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            opens += (e->mask & IN_OPEN) ? 1 : 0;
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_EQ(opens, 1);
}

TEST_F(ParadoxReaderTest, ReadsBlobsFromTheBlobFileFoundInAnyCase)
{
    const QString table = path(QStringLiteral("Sklad.DB"));
    const QString longText = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy. ").repeated(200);
    const QString shortText = QStringLiteral("Šíleně dlouhá poznámka, ale ne tak dlouhá.");
    QByteArray binary;
    for (int i = 0; i < 3000; ++i)
        binary += char(i % 256);
    {
        TableWriter w(table, {{"Pozn", pxfMemoBLOb, 15}, {"Obsah", pxfBLOb, 10}}, 1250,
                      path(QStringLiteral("SKLAD.mb")));
        w.blob(0, cp1250(longText));
        w.blob(1, binary);
        w.add();
        w.blob(0, cp1250(shortText));
        w.add();
        w.blob(0, "krátká");   // fits into the record's 5 leader bytes: no .MB needed
        w.add();
    }
    ParadoxReader reader(table);
    EXPECT_EQ(QFileInfo(reader.blobFileName()).fileName(), QStringLiteral("SKLAD.mb"));
    const auto rows = readAll(reader);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], QVariant(longText));
    EXPECT_EQ(rows[0][1], QVariant(binary));
    EXPECT_EQ(rows[1][0], QVariant(shortText));
    EXPECT_FALSE(rows[1][1].isValid());
    EXPECT_EQ(rows[2][0], QVariant(CodePage(CodePage::Cp1250).decode("krátká")));
}

TEST_F(ParadoxReaderTest, BlobErrorsNameTheFieldAndTheBlobFile)
{
    const QString table = path(QStringLiteral("MEMO.DB"));
    const QString blobFile = path(QStringLiteral("MEMO.MB"));
    const auto write = [&] {
        TableWriter w(table, {{"Kod", pxfLong, 4}, {"Pozn", pxfMemoBLOb, 15}}, 1250, blobFile);
        w.longInt(0, 1);
        w.blob(1, "abc");   // in the record
        w.add();
        w.longInt(0, 2);
        w.blob(1, QByteArray(5000, 'x'));
        w.add();
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        QString mentions;
    };
    const Case cases[] = {
        {"missing blob file", [&] { QFile::remove(blobFile); }, QStringLiteral("MEMO.MB")},
        {"truncated blob file", [&] { resizeFile(blobFile, 4096); }, QStringLiteral("za koncem")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write();
        c.damage();
        ParadoxReader reader(table);
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.value(1), QVariant(QStringLiteral("abc")));
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.value(0), QVariant(2));
        const QString message = errorOf([&] { reader.value(1); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(table))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Pozn"))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.mentions)) << message.toStdString();
    }
}

// Enough rows to fill several data blocks; rewind starts over.
TEST_F(ParadoxReaderTest, WalksAllDataBlocksAndRewinds)
{
    const QString table = path(QStringLiteral("MNOHO.DB"));
    const int count = 1500;
    {
        TableWriter w(table, {{"Kod", pxfLong, 4}, {"Text", pxfAlpha, 30}});
        for (int i = 0; i < count; ++i) {
            w.longInt(0, i);
            w.alpha(1, QByteArray::number(i));
            w.add();
        }
    }
    ParadoxReader reader(table);
    ASSERT_EQ(reader.physicalRowCount(), count);
    for (int pass = 0; pass < 2; ++pass) {
        int n = 0;
        while (reader.next()) {
            ASSERT_EQ(reader.value(0), QVariant(n));
            ASSERT_EQ(reader.value(1), QVariant(QString::number(n)));
            ++n;
        }
        EXPECT_EQ(n, count);
        EXPECT_FALSE(reader.next());
        reader.rewind();
    }
}

TEST_F(ParadoxReaderTest, SkipsDeletedRecords)
{
    const QString table = path(QStringLiteral("SMAZANE.DB"));
    {
        TableWriter w(table, {{"Kod", pxfLong, 4}});
        for (int i = 1; i <= 4; ++i) {
            w.longInt(0, i);
            w.add();
        }
        w.remove(1);
    }
    ParadoxReader reader(table);
    EXPECT_EQ(reader.physicalRowCount(), 3);
    QVariantList codes;
    while (reader.next())
        codes << reader.value(0);
    EXPECT_EQ(codes, (QVariantList{1, 3, 4}));
}

// A block whose records were all deleted stays in the chain with a negative size.
TEST_F(ParadoxReaderTest, AnEmptyBlockInTheChainHoldsNoRows)
{
    const QString table = path(QStringLiteral("PRAZDNY.DB"));
    const int perBlock = (2048 - 6) / 4;
    {
        TableWriter w(table, {{"Kod", pxfLong, 4}});
        for (int i = 0; i <= perBlock; ++i) {
            w.longInt(0, i);
            w.add();
        }
    }
    patchFile(table, 0x800 + 4, QByteArray("\xfc\xff", 2));   // block 1: -4 bytes used
    ParadoxReader reader(table);
    EXPECT_EQ(reader.physicalRowCount(), 1);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.value(0), QVariant(perBlock));
    EXPECT_FALSE(reader.next());
}

TEST_F(ParadoxReaderTest, OpensThroughTheTableDispatcherWhateverTheCaseOfTheExtension)
{
    const QString table = path(QStringLiteral("cenik.db"));
    {
        TableWriter w(table, {{"Cena", pxfNumber, 8}});
        w.number(0, 21.5);
        w.add();
    }
    const auto reader = openTableReader(table);
    EXPECT_EQ(reader->fileName(), table);
    ASSERT_EQ(reader->fields().size(), 1);
    EXPECT_EQ(reader->fields()[0].type, ftFloat);
    ASSERT_TRUE(reader->next());
    EXPECT_EQ(reader->value(0), QVariant(21.5));
    EXPECT_FALSE(reader->next());
}

TEST_F(ParadoxReaderTest, ValueNeedsACurrentRowAndAnExistingColumn)
{
    const QString table = path(QStringLiteral("JEDEN.DB"));
    {
        TableWriter w(table, {{"Kod", pxfLong, 4}});
        w.longInt(0, 7);
        w.add();
    }
    ParadoxReader reader(table);
    EXPECT_FALSE(errorOf([&] { reader.value(0); }).isEmpty());
    ASSERT_TRUE(reader.next());
    EXPECT_TRUE(errorOf([&] { reader.value(1); }).contains(QDir::toNativeSeparators(table)));
    EXPECT_FALSE(reader.next());
    EXPECT_FALSE(errorOf([&] { reader.value(0); }).isEmpty());
}

// Files that are missing, not tables or damaged: an EDatabaseError that names the file, no crash.
TEST_F(ParadoxReaderTest, RejectsMissingForeignAndDamagedFiles)
{
    const auto validTable = [&](const QString& table) {
        TableWriter w(table, {{"Nazev", pxfAlpha, 20}, {"Kod", pxfLong, 4}});
        for (int i = 0; i < 200; ++i) {
            w.alpha(0, "radek");
            w.longInt(1, i);
            w.add();
        }
    };
    // A table of 200 rows (24-byte records, 2 KiB blocks, the first at 0x800) with `bytes` put at `at`.
    const auto patched = [&](qint64 at, const QByteArray& bytes) {
        return [=](const QString& t) {
            validTable(t);
            patchFile(t, at, bytes);
        };
    };
    const auto cut = [&](qint64 lost) {
        return [=](const QString& t) {
            validTable(t);
            resizeFile(t, QFileInfo(t).size() - lost);
        };
    };
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* mentions;
    };
    const Case cases[] = {
        {"missing", [](const QString&) {}, "neexistuje"},
        {"empty", [](const QString& t) { writeFile(t, {}); }, "prázdný"},
        {"text", [](const QString& t) { writeFile(t, QByteArray("Toto není tabulka.\n").repeated(300)); },
         "není tabulka Paradox"},
        {"index file", patched(0x04, QByteArray("\x01", 1)), "není tabulka Paradox"},
        {"cut in the header", cut(7000), "zkrácený"},
        {"cut in the records of the last block", cut(1400), "zkrácený"},
        {"more blocks than the file has", patched(0x0C, QByteArray("\xff\x00", 2)), "zkrácený"},
        {"block chain that loops", patched(0x800, QByteArray("\x01\x00", 2)), "řetěz datových bloků"},
        {"block claiming a partial record", patched(0x804, QByteArray("\x05\x00", 2)), "blok 1"},
        {"password-protected", patched(0x25, QByteArray("\x12\x34\x56\x78", 4)), "heslem"},
        {"column sizes against the record size", patched(0x78 + 1, QByteArray("\x10", 1)), "bajtů"},
        {"unknown column type", patched(0x78 + 2, QByteArray("\x30", 1)), "pole Kod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = path(QStringLiteral("%1.DB").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        c.make(table);
        const QString message = errorOf([&] { openParadoxReader(table); });
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(table))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.mentions))) << message.toStdString();
    }
}

// Paradox 3.x tables have no data header. pxlib takes the encryption word 0xFF00FF00 of such a
// header as "the real one is in the data header" and reads a key from bytes it never filled,
// then follows block numbers without end: the header is refused before pxlib sees it.
TEST_F(ParadoxReaderTest, AnOldVersionWithTheEncryptionWordOfADataHeaderIsRefused)
{
    // The pxlib-written table (version 7, data header at 0x58) made into a version 3.5 table:
    // the field descriptions and names moved up over the data header.
    const auto oldVersionTable = [&](const QString& table, const QByteArray& encryption) {
        {
            TableWriter w(table, {{"Nazev", pxfAlpha, 20}, {"Kod", pxfLong, 4}});
            for (int i = 0; i < 200; ++i) {
                w.alpha(0, "radek");
                w.longInt(1, i);
                w.add();
            }
        }
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const int headerSize = qFromLittleEndian<quint16>(bytes.constData() + 2);
        QByteArray header = bytes.left(0x58) + bytes.mid(0x78, headerSize - 0x78);
        header.append(QByteArray(headerSize - header.size(), '\0'));
        header[0x39] = 4;
        header.replace(0x25, 4, encryption);
        bytes.replace(0, headerSize, header);
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };

    const QString plain = path(QStringLiteral("STARA.DB"));
    oldVersionTable(plain, QByteArray(4, '\0'));
    const QString rows = testsupport::callForked([&] {
        ParadoxReader reader(plain);
        return QString::number(readAll(reader).size());
    });
    EXPECT_EQ(rows, QStringLiteral("200"));

    const QString hostile = path(QStringLiteral("ZAMCENA.DB"));
    oldVersionTable(hostile, QByteArray("\x00\xff\x00\xff", 4));
    const QString message = testsupport::callForked([&] { return errorOf([&] { openParadoxReader(hostile); }); });
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(hostile))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("šifrovací"))) << message.toStdString();
}

// A last block that a writer cut short after its last record: every record is there.
TEST_F(ParadoxReaderTest, ALastBlockCutShortAfterItsLastRecordIsRead)
{
    const QString table = path(QStringLiteral("KRATKY.DB"));
    {
        // 24-byte records, 85 to a 2 KiB block: the third block holds 30 records (726 bytes).
        TableWriter w(table, {{"Nazev", pxfAlpha, 20}, {"Kod", pxfLong, 4}});
        for (int i = 0; i < 200; ++i) {
            w.alpha(0, "radek");
            w.longInt(1, i);
            w.add();
        }
    }
    resizeFile(table, QFileInfo(table).size() - 2048 + 6 + 30 * 24);
    ParadoxReader reader(table);
    const std::vector<QVariantList> rows = readAll(reader);
    ASSERT_EQ(rows.size(), 200u);
    EXPECT_EQ(rows.back().at(1), QVariant(199));
}

} // namespace
