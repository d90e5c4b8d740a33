// The command manager's status bar: the panel layout, the dataset state picture and name, the
// record-info icons, the record count and the table name.

#include "controls/manager/QEL_DB_ManagerPlus_Manager.h"

#include "foundation/QEL_Const.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"

#include <QPainter>

namespace {

struct PanelLayout {
    TStatusPanelBevel Bevel;
    TStatusPanelStyle Style;
    int Width;
};
constexpr PanelLayout kPanels[7] = {{pbNone, psOwnerDraw, 19}, {pbLowered, psText, 80}, {pbLowered, psText, 50},
                                    {pbLowered, psOwnerDraw, 50}, {pbLowered, psText, 90},
                                    {pbLowered, psText, 120}, {pbLowered, psText, 50}};

// Five 16-pixel cells: browse (green), insert (yellow), edit (red), (unused), inactive (grey).
QPixmap ledsPicture()
{
    QPixmap p(80, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor colors[5] = {QColor(0, 170, 0), QColor(230, 200, 0), QColor(210, 0, 0), QColor(0, 0, 200),
                              QColor(150, 150, 150)};
    for (int i = 0; i < 5; ++i) {
        g.setPen(Qt::black);
        g.setBrush(colors[i]);
        g.drawEllipse(QRectF(i * 16 + 3.5, 3.5, 9, 9));
    }
    return p;
}

// Three icons: a note, a picture, a file.
QPixmap recordInfoPicture()
{
    QPixmap p(33, 12);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(Qt::black);
    g.setBrush(QColor(255, 255, 160));
    g.drawRect(1, 1, 9, 9);
    g.drawLine(3, 4, 8, 4);
    g.drawLine(3, 7, 8, 7);
    g.setBrush(QColor(120, 180, 255));
    g.drawRect(13, 1, 9, 9);
    g.setBrush(QColor(0, 140, 0));
    g.drawEllipse(15, 5, 4, 4);
    g.setBrush(Qt::white);
    g.drawRect(24, 1, 8, 10);
    g.drawLine(26, 4, 30, 4);
    return p;
}

QString countText(int Count)
{
    if (Count == 1)
        return QStringLiteral("%1 záznam ").arg(Count);
    if (Count >= 2 && Count <= 4)
        return QStringLiteral("%1 záznamy ").arg(Count);
    return QStringLiteral("%1 záznamů ").arg(Count);
}

} // namespace

void TQELDBManagerPlus::SetStatusBar(TStatusBar* Value)
{
    if (FStatusBar == Value)
        return;
    if (FStatusBar)
        FStatusBar->OnDrawPanel = FSavedDrawPanel;
    FSavedDrawPanel = nullptr;
    FStatusBar = Value;
    if (!FStatusBar)
        return;
    if (FLeds.isNull()) {
        FLeds = ledsPicture();
        FRecordInfo = recordInfoPicture();
    }
    FSavedDrawPanel = FStatusBar->OnDrawPanel;
    FStatusBar->OnDrawPanel = [this](TStatusBar* Bar, QPainter& Painter, int Panel, const QRect& Rect) {
        DrawPanel(Bar, Painter, Panel, Rect);
    };
    auto& panels = FStatusBar->Panels();
    if (panels.size() < 7)
        panels.resize(7);
    for (int i = 0; i < 7; ++i)
        panels[i] = TStatusPanel{kPanels[i].Bevel, kPanels[i].Style, kPanels[i].Width, QString()};
    FStatusBar->update();
}

void TQELDBManagerPlus::SetPanelText(int Panel, const QString& Text)
{
    if (FStatusBar)
        FStatusBar->SetPanelText(Panel, Text);
}

void TQELDBManagerPlus::ShowStateName()
{
    if (DataSet* d = GetDataSet())
        SetPanelText(1, DataSetStateName(int(d->state())));
    if (FStatusBar)
        FStatusBar->update();
}

void TQELDBManagerPlus::SetCountRecords(bool Value)
{
    FCountRecords = Value;
    if (FCountRecords && FDataLink.active())
        TakeCountAnew();
    else
        SetPanelText(4, QString());
}

void TQELDBManagerPlus::TakeCountAnew()
{
    FRecordCount = int(GetDataSet()->recordCount());
    FDeletedCount = 0;
    ShowCount();
}

void TQELDBManagerPlus::CountRecordRemoved()
{
    if (!FCountRecords)
        return;
    --FRecordCount;
    ++FDeletedCount;
    ShowCount();
}

void TQELDBManagerPlus::CountRecordAdded()
{
    if (!FCountRecords)
        return;
    DataSet* d = GetDataSet();
    FRecordCount = d->database().isSQLBased() ? FRecordCount + 1 : int(d->recordCount()) + 1;
    ShowCount();
}

void TQELDBManagerPlus::ShowCount()
{
    SetPanelText(4, GetDataSet() ? countText(FRecordCount) : QString());
}

void TQELDBManagerPlus::DrawPanel(TStatusBar* Bar, QPainter& Painter, int Panel, const QRect& Rect)
{
    DataSet* d = GetDataSet();
    const bool active = FDataLink.active();
    if (Panel == 3 && ShowRecordInfo && active) {
        int offset = 0;
        const char* names[3] = {"POZNAMKA", "OBRAZEK", "SOUBOR"};
        const QRect sources[3] = {QRect(0, 0, 12, 12), QRect(12, 0, 11, 12), QRect(23, 0, 11, 12)};
        for (int i = 0; i < 3; ++i) {
            Field* f = d->findField(QString::fromLatin1(names[i]));
            if (!f || f->isNull())
                continue;
            Painter.drawPixmap(QRect(Rect.left() + offset + 1, Rect.top() + 1, 12, 12), FRecordInfo, sources[i]);
            if (i < 2)
                offset += 14;
        }
    } else if (Panel == 0) {
        int cell = 0;
        if (!active)
            cell = 4;
        else if (d->state() == dsInsert)
            cell = 1;
        else if (d->state() == dsEdit)
            cell = 2;
        const int width = active ? 16 : 17;
        Painter.drawPixmap(QRect(Rect.left() + 1, Rect.top(), width, 16), FLeds, QRect(cell * 16, 0, 16, 16));
    }
    if (FSavedDrawPanel)
        FSavedDrawPanel(Bar, Painter, Panel, Rect);
}
