// The rich-text pane on the day records' notes (DENNI_ZAZNAM.DEKURS) of the Kelvor test
// database: plain notes as they are, HTML as rich text, RTF reduced to its text, and nothing a
// note names is ever fetched.

#include "support/KelvorPartners.h"
#include "controls/lookup/QEL_RichText.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

#include <QBuffer>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The Kelvor test database ("DestDB") of the partner fixture, with the day records' notes.
class RichTextView : public KelvorPartners {
protected:
    void TearDown() override
    {
        view.SetDataSource(nullptr);
        notesSource.reset();
        query.reset();
        KelvorPartners::TearDown();
    }

    // Stores the notes as day records 1, 2, ... and opens them with the view on DEKURS.
    void OpenNotes(const QStringList& notes)
    {
        Table table;
        table.setDatabaseName(QStringLiteral("DestDB"));
        table.setTableName(QStringLiteral("DENNI_ZAZNAM"));
        table.open();
        for (int i = 0; i < notes.size(); ++i) {
            table.append();
            table.fieldByName(QStringLiteral("ID_DENNI_ZAZNAM")).setValue(i + 1);
            table.fieldByName(QStringLiteral("DEKURS")).setAsString(notes[i]);
            table.post();
        }
        table.close();
        query = std::make_unique<Query>();
        query->setDatabaseName(QStringLiteral("DestDB"));
        query->setSql(QStringLiteral("select ID_DENNI_ZAZNAM, DEKURS from DENNI_ZAZNAM order by ID_DENNI_ZAZNAM"));
        notesSource = std::make_unique<DataSource>(query.get());
        view.SetDataSource(notesSource.get());
        view.SetDataField(QStringLiteral("DEKURS"));
        query->open();
    }

    // Whether the characters of `text` in the view are bold.
    bool IsBold(const QString& text)
    {
        const qsizetype at = view.toPlainText().indexOf(text);
        EXPECT_GE(at, 0) << text.toStdString();
        QTextCursor cursor(view.document());
        cursor.setPosition(int(at) + 1);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    }

    std::unique_ptr<Query> query;
    std::unique_ptr<DataSource> notesSource;
    TQELRichTextView view;
};

QByteArray PngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(RichTextView, ShowsEachKindOfNoteAsItsText)
{
    const struct {
        const char* note;
        const char* shown;
        const char* bold; // a piece of the shown text in bold, or none
    } cases[] = {
        {"Pacient klidný.\nKontrola za týden.", "Pacient klidný.\nKontrola za týden.", nullptr},
        {"teplota < 39 °C, <b> není značka", "teplota < 39 °C, <b> není značka", nullptr},
        {"<html><body><p>Očkování <b>proti vzteklině</b></p><p>Další řádek</p></body></html>",
         "Očkování proti vzteklině\nDalší řádek", "proti"},
        {"<b>Pozor</b> &amp; klid", "Pozor & klid", "Pozor"},
        // Windows-1250 escapes, the font, colour and style tables and a "\*" destination left out.
        {"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 MS Sans Serif;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\*\\generator Msftedit 5.41;}"
         "\\viewkind4\\uc1\\pard\\lang1029\\f0\\fs16 Vy\\'9aet\\'f8en\\'ed \\'e8\\'ed\\'9ee\\par\r\n"
         "Druh\\'fd \\b \\'f8\\'e1dek\\b0\\par\r\n}",
         "Vyšetření číže\nDruhý řádek", nullptr},
        // Nested groups, a field's instruction, a picture with binary data, \uN with substitutes.
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times;}}{\\field{\\*\\fldinst {HYPERLINK \"x\"}}{\\fldrslt odkaz}}"
         " a {\\i kurz{\\b\\'ed}va}\\line\\u268?esk\\u253? {\\uc2\\u10003\\'3f\\'3f}"
         "{\\pict\\wmetafile8\\bin6 }{\\}{ 0a0b}\\tab konec\\par}",
         "odkaz a kurzíva\nČeský ✓\tkonec", nullptr},
        {"{\\rtf1 \\{ z\\'e1vorky \\} a \\\\ lom\\emdash y}", "{ závorky } a \\ lom\u2014y", nullptr},
        {"", "", nullptr},
    };
    QStringList notes;
    for (const auto& c : cases)
        notes << QString::fromUtf8(c.note);
    OpenNotes(notes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(view.toPlainText(), QString::fromUtf8(c.shown));
        if (c.bold) {
            EXPECT_TRUE(IsBold(QString::fromUtf8(c.bold)));
        } else if (!view.toPlainText().isEmpty()) {
            EXPECT_FALSE(IsBold(view.toPlainText().left(1)));
        }
        query->next();
    }
    EXPECT_TRUE(view.isReadOnly());
}

TEST_F(RichTextView, DecodesPicturesWrittenIntoTheNoteAndFetchesNothingElse)
{
    const QString picture = dir.filePath(QStringLiteral("obrazek.png"));
    testsupport::writeFile(picture, PngOf(7, 5));
    const QString style = dir.filePath(QStringLiteral("styl.css"));
    testsupport::writeFile(style, "p { font-weight: bold; }");
    const QString inside = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(PngOf(3, 2).toBase64());
    const QString outside = QUrl::fromLocalFile(picture).toString();
    OpenNotes({QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"></head>"
                              "<body><p>Snímek <img src=\"%2\"> a <img src=\"%3\"></p></body></html>")
                   .arg(QUrl::fromLocalFile(style).toString(), inside, outside)});
    view.resize(400, 200);
    view.show();
    view.document()->size(); // lays the document out, which loads its pictures

    const QImage shown = view.document()->resource(QTextDocument::ImageResource, QUrl(inside)).value<QImage>();
    EXPECT_EQ(shown.size(), QSize(3, 2));
    const QVariant fetched = view.document()->resource(QTextDocument::ImageResource, QUrl(outside));
    EXPECT_TRUE(fetched.value<QImage>().isNull());
    EXPECT_TRUE(fetched.toByteArray().isEmpty()) << "the picture file was read";
    EXPECT_FALSE(IsBold(QStringLiteral("Snímek"))) << "the style sheet file was applied";
}

TEST(RtfText, ReducedToItsTextInTheDocumentsCodePage)
{
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\ansi \\'e8\\'9a}", "čš"},                   // Windows-1250 unless named
        {"{\\rtf1\\ansi\\ansicpg1252 \\'e8}", "è"},
        {"  {\\rtf1 a\\par\\par b\\par\\par}", "a\n\nb"},         // trailing line ends dropped
        {"{\\rtf1 {\\*\\unknown {\\b skryto}}viditelné}", "viditelné"},
        {"{\\rtf1 \\uc0\\u381\\u-3937}", "Ž\uF09F"},            // negative: 65536 added
        {"{\\rtf1 \\u381\\'3fx}", "Žx"},                          // the escape stood in for it
        {"{\\rtf1 a\\~b\\-c\\_d\\tab e\\bullet}", "a\u00A0bc\u2011d\te\u2022"},
        {"{\\rtf1 a\\", "a"},                                    // cut off
        {"{\\rtf1 {\\info{\\title Titulek}{\\author Autor}}text}}}", "text"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsRtfText(QString::fromUtf8(c.rtf))) << c.rtf;
        EXPECT_EQ(RtfToPlainText(QString::fromUtf8(c.rtf)), QString::fromUtf8(c.text)) << c.rtf;
    }
    EXPECT_FALSE(IsRtfText(QStringLiteral("{rtf1 nic}")));
    EXPECT_FALSE(IsRtfText(QStringLiteral("text {\\rtf1 uvnitř}")));
}

} // namespace
