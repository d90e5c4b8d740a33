// The lookup window's showing: its width from the lookup grid's columns, the detail panes
// below the grid, and the search-anywhere button by the kind of lookup dataset.

#include "controls/lookup/QELDBLookupDialog.h"

#include "controls/widgets/QEL_Buttons.h"
#include "controls/widgets/QEL_DB_Controls_Memo.h"
#include "controls/grid/QEL_DB_Controls_QuickFilter.h"
#include "controls/grid/QEL_DB_Grid.h"
#include "controls/grid/QEL_DB_Grid_Model.h"
#include "controls/widgets/QEL_Ext_Controls.h"
#include "controls/lookup/QEL_RichText.h"
#include "foundation/QEL_DB_Tables.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ScreenCentre.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>

namespace {

// Hides the field for as long as the dataset keeps its field displays: a search or a sort
// reads the rows again with fields made anew, which take their displays, not this field's
// own setting.
void hideFieldAcrossOpens(DataSet* DataSet, Field* F)
{
    QVector<FieldDisplay> displays = DataSet->fieldDisplays();
    auto it = std::find_if(displays.begin(), displays.end(), [&](const FieldDisplay& d) {
        return d.name.compare(F->fieldName(), Qt::CaseInsensitive) == 0;
    });
    if (it == displays.end()) {
        FieldDisplay d;
        d.name = F->fieldName();
        d.label = F->displayLabel();
        d.width = F->displayWidth();
        d.format = F->displayFormat();
        d.alignment = F->alignment();
        d.tag = F->tag();
        d.editMask = F->editMask();
        it = displays.insert(displays.end(), d);
    }
    it->visible = false;
    DataSet->setFieldDisplays(displays, DataSet->fieldDisplaysHideOthers());
}

} // namespace

int TQELLookupDialog32::FrameWidth()
{
    // The sizing frame of a window on either side, as the window's widths were laid out for.
    return 8;
}

int TQELLookupDialog32::ScrollBarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int TQELLookupDialog32::ScreenWidth() const
{
    QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1280;
}

int TQELLookupDialog32::ColumnsWidth() const
{
    int w = 0;
    QHeaderView* indicator = GrdLookup->verticalHeader();
    if (!indicator->isHidden())
        w += std::max(indicator->width(), indicator->sizeHint().width());
    for (int column = 0; column < GrdLookup->Model()->columnCount(); ++column)
        if (!GrdLookup->isColumnHidden(column))
            w += GrdLookup->columnWidth(column);
    return w;
}

void TQELLookupDialog32::AdjustFormWidth()
{
    int width = MaxWidth;
    if (AutoResize) {
        const int w = std::max(ColumnsWidth(), MinWidth);
        if (MaxWidth >= w)
            width = w + 2 * FrameWidth() + ScrollBarWidth() + 20;
    }
    if (width != this->width()) {
        move((ScreenWidth() - width) / 2, y());
        resize(width, height());
    }
}

void TQELLookupDialog32::ArrangeDetailPanes()
{
    if (QryDetail->active()) {
        SplitLookup->setHandleWidth(3);
        GrdDetail->setVisible(true);
    } else if (DataSet* ds = LookupDataSet(); ds && ds->active()) {
        Field* memo = nullptr;
        for (int column = 0; column < GrdLookup->Model()->columnCount() && !memo; ++column) {
            Field* f = GrdLookup->Model()->ColumnField(column);
            if (f && f->visible() && !GrdLookup->isColumnHidden(column) && isBlobType(f->dataType()))
                memo = f;
        }
        if (memo) {
            SplitLookup->setHandleWidth(3);
            if (memo->fieldName() != QLatin1String("DEKURS") && memo->tag() != -15) {
                MemoLookup->SetDataField(memo->fieldName());
                MemoLookup->setVisible(true);
            } else {
                RichViewLookup->SetDataField(memo->fieldName());
                RichViewLookup->setVisible(true);
            }
            hideFieldAcrossOpens(ds, memo);
            GrdLookup->LayoutColumns();
        }
    }
    // The window is taller by the pane's height while a pane shows, however often it is
    // shown, and gives the height back when a later lookup has no pane.
    const bool paneShown = !GrdDetail->isHidden() || !MemoLookup->isHidden() || !RichViewLookup->isHidden();
    if (paneShown != FArranged) {
        FArranged = paneShown;
        resize(width(), height() + (paneShown ? 99 : -99));
    }
}

void TQELLookupDialog32::ClearDetailPanes()
{
    for (QWidget* pane : {static_cast<QWidget*>(GrdDetail), static_cast<QWidget*>(MemoLookup),
                          static_cast<QWidget*>(RichViewLookup)})
        pane->setVisible(false);
    MemoLookup->SetDataField(QString());
    RichViewLookup->SetDataField(QString());
}

void TQELLookupDialog32::PrepareShowing()
{
    // The columns as the component set up the fields of the open datasets.
    GrdLookup->LayoutColumns();
    GrdDetail->LayoutColumns();
    AdjustFormWidth();
    ArrangeDetailPanes();
    // A window about to appear is centred on the screen in its final size.
    if (!isVisible())
        CentreOnScreen(this);
    // Searching anywhere in the text is offered for a query lookup, not for a table.
    SB_InText->setEnabled(SrcDetail->dataSet() && LookupDataSet() == static_cast<DataSet*>(QryLookup));
}

void TQELLookupDialog32::ShowLookup()
{
    PrepareShowing();
    FModal = false;
    show();
}

int TQELLookupDialog32::ShowLookupModal()
{
    PrepareShowing();
    FModal = true;
    const int result = exec();
    FModal = false;
    return result;
}

void TQELLookupDialog32::SetMaxWidth(int Value)
{
    MaxWidth = Value;
    if (isVisible())
        AdjustFormWidth();
}

void TQELLookupDialog32::SetMinWidth(int Value)
{
    MinWidth = Value;
    if (isVisible())
        AdjustFormWidth();
}

void TQELLookupDialog32::FormShow()
{
    if (SB_InText->GetDown()) {
        SB_InTextClick();
        QuickFilter->RestartInput();
    }
}

void TQELLookupDialog32::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    PlaceToolBarPanel();
    PnlLookupResize();
    WatchKeys();
    EdLookup->setFocus();
    FormShow();
}
