#include "platform/ui/TextFileViewer.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextFileViewer::TextFileViewer(const CodePage& codePage, QWidget* parent)
    : QDialog(parent, Qt::Window), codePage_(codePage)
{
    setObjectName(QStringLiteral("TextFileViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 420);

    Text = new QPlainTextEdit(this);
    Text->setObjectName(QStringLiteral("Text"));
    Text->setReadOnly(true);
    // Read as any text window reads: a cursor the keys move (Ctrl+End to the last line) and
    // select with, for Ctrl+C; still nothing can be typed.
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    BtnClose = new QPushButton(QStringLiteral("Zavřít"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    layout->addLayout(buttons);
}

void TextFileViewer::load(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw EInOutError(QStringLiteral("Soubor %1 nelze otevřít: soubor neexistuje.").arg(shown));
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(shown, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(shown, file.errorString()));

    path_ = path;
    setWindowTitle(shown);
    QString text = codePage_.decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text->setPlainText(text);
    Text->moveCursor(QTextCursor::Start);
}

QString TextFileViewer::text() const
{
    return Text->toPlainText();
}
