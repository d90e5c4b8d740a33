#include "controls/manager/TemplateEditorDlg.h"

#include "controls/manager/TemplateText.h"
#include "platform/ui/MessageService.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>

QHBoxLayout* CreateOkStornoButtons(QDialog* Dialog, QPushButton*& OK, QPushButton*& Storno)
{
    OK = new QPushButton(QStringLiteral("OK"), Dialog);
    OK->setObjectName(QStringLiteral("BtnOK"));
    OK->setDefault(true);
    Storno = new QPushButton(QStringLiteral("Storno"), Dialog);
    Storno->setObjectName(QStringLiteral("BtnStorno"));
    QObject::connect(OK, &QPushButton::clicked, Dialog, &QDialog::accept);
    QObject::connect(Storno, &QPushButton::clicked, Dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OK);
    row->addWidget(Storno);
    return row;
}

TTemplateEditDlg::TTemplateEditDlg(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("TemplateEditDlg"));
    setWindowTitle(QStringLiteral("Editor šablon"));
    resize(350, 322);

    L_TemplateName = new QLabel(QStringLiteral("Název"), this);
    E_TemplateName = new QLineEdit(this);
    E_TemplateName->setObjectName(QStringLiteral("E_TemplateName"));
    E_TemplateName->setMaxLength(MaxNameLength);
    L_TemplateName->setBuddy(E_TemplateName);
    L_Description = new QLabel(QStringLiteral("Popis"), this);
    E_Description = new QPlainTextEdit(this);
    E_Description->setObjectName(QStringLiteral("E_Description"));
    E_Description->setTabChangesFocus(true);
    E_Description->setFixedHeight(E_Description->fontMetrics().lineSpacing() * 3 + 10);
    L_Description->setBuddy(E_Description);
    connect(E_Description, &QPlainTextEdit::textChanged, this, &TTemplateEditDlg::LimitDescription);

    GrdFields = new QTableWidget(this);
    GrdFields->setObjectName(QStringLiteral("GrdFields"));
    GrdFields->setColumnCount(2);
    GrdFields->verticalHeader()->hide();
    GrdFields->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    GrdFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrdFields->setTabKeyNavigation(true);
    GrdFields->setSelectionMode(QAbstractItemView::SingleSelection);
    // The value cell is edited as soon as it is entered or typed into.
    GrdFields->setEditTriggers(QAbstractItemView::AllEditTriggers);

    QHBoxLayout* buttons = CreateOkStornoButtons(this, BtnOK, BtnStorno);

    auto* top = new QGridLayout;
    top->addWidget(L_TemplateName, 0, 0);
    top->addWidget(E_TemplateName, 0, 1);
    top->addWidget(L_Description, 1, 0, Qt::AlignTop);
    top->addWidget(E_Description, 1, 1);
    auto* body = new QVBoxLayout(this);
    body->addLayout(top);
    body->addWidget(GrdFields, 1);
    body->addLayout(buttons);
    GrdFields->setFocus();
}

void TTemplateEditDlg::LimitDescription()
{
    const QString text = E_Description->toPlainText();
    if (text.size() <= MaxDescriptionLength)
        return;
    const QSignalBlocker blocker(E_Description);
    E_Description->setPlainText(text.left(MaxDescriptionLength));
    E_Description->moveCursor(QTextCursor::End);
}

void TTemplateEditDlg::LoadTemplate(const QStringList& Fields, const QStringList& Values, const QString& FocusLabel,
                                    const QString& Description, const QString& Name)
{
    E_TemplateName->setText(Name);
    E_Description->setPlainText(Description);
    const QFontMetrics metrics(GrdFields->font());
    GrdFields->verticalHeader()->setDefaultSectionSize(metrics.height() + 3);
    GrdFields->clearContents();
    GrdFields->setHorizontalHeaderLabels({QStringLiteral("Pole"), QStringLiteral("Hodnota")});
    GrdFields->setRowCount(int(Fields.size()));
    int widest = 0;
    int focusRow = -1;
    for (int row = 0; row < Fields.size(); ++row) {
        auto* label = new QTableWidgetItem(Fields[row]);
        label->setFlags(Qt::ItemIsEnabled);   // the fixed column
        label->setBackground(palette().button());
        GrdFields->setItem(row, 0, label);
        GrdFields->setItem(row, 1, new QTableWidgetItem);
        widest = std::max(widest, metrics.horizontalAdvance(Fields[row]));
        if (focusRow < 0 && Fields[row] == FocusLabel)
            focusRow = row;
    }
    GrdFields->setColumnWidth(0, Fields.isEmpty() ? 0 : widest + 6);
    for (const QString& line : Values) {
        const int row = int(Fields.indexOf(TemplateLineLabel(line)));
        if (row >= 0)
            GrdFields->item(row, 1)->setText(TemplateLineValue(line));
    }
    if (!Fields.isEmpty())
        GrdFields->setCurrentCell(std::max(focusRow, 0), 1);
}

void TTemplateEditDlg::StoreTemplate(QStringList& Lines, QString& Description, QString& Name) const
{
    Lines.clear();
    for (int row = 0; row < GrdFields->rowCount(); ++row) {
        const QTableWidgetItem* value = GrdFields->item(row, 1);
        if (value && !value->text().isEmpty())
            Lines << GrdFields->item(row, 0)->text() + u'=' + value->text();
    }
    Description = E_Description->toPlainText();
    Name = E_TemplateName->text();
}

void TTemplateEditDlg::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    GrdFields->horizontalHeader()->setStretchLastSection(true);
    GrdFields->setColumnWidth(1, GrdFields->viewport()->width() - GrdFields->columnWidth(0));
    GrdFields->setFocus();
}

void TTemplateEditDlg::done(int Result)
{
    // A value still being typed belongs to the template: leaving the cell commits it.
    if (Result == QDialog::Accepted) {
        const QModelIndex current = GrdFields->currentIndex();
        GrdFields->setCurrentIndex(QModelIndex());
        if (E_TemplateName->text().isEmpty()) {
            MessageService::warning(QStringLiteral("Název šablony musí být vyplněn"), this);
            GrdFields->setCurrentIndex(current);
            E_TemplateName->setFocus();
            return;
        }
    }
    QDialog::done(Result);
}
