#include "controls/lookupedit/QEL_DB_Controls_LookupEdit.h"

#include "controls/lookupedit/QEL_DB_Controls_LookupDialogIntf.h"
#include "controls/lookupedit/QEL_DB_Controls_LookupEdit_Lines.h"
#include "controls/widgets/QEL_Glyphs.h"
#include "controls/widgets/QEL_MaskValidator.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWindow>

namespace {

// The frame Qt draws around a line edit with a frame; the edit's client coordinates start
// inside it.
constexpr int kFrame = 2;
constexpr int kButtonWidth = 16;

} // namespace

TQELDBLookupEdit::TQELDBLookupEdit(QWidget* Parent) : QLineEdit(Parent), FButton(new TLookupButton(this))
{
    resize(121, 21);
    FDataLink.Control = this;
    FDataLink.onDataChange = [this] { DataChange(); };
    FDataLink.onEditingChange = [this] { EditingChange(); };
    FDataLink.onUpdateData = [this] { UpdateData(); };
    FDataLink.onActiveChange = [] {};
    FDataLink.OnRecordChanged = [this](Field* f) { RecordFieldChanged(f); };
    FDataLink.OnActiveChanged = [this] { ActiveChange(); };
    FButton->resize(kButtonWidth, 16);
    FButton->SetFocusControl(this);
    FButton->setCursor(Qt::ArrowCursor);
    FButton->OnButtonClick = [this](QObject* Sender) { ButtonClick(Sender); };
    // The default refuses nothing until another text is set (the supplier edit lets an
    // apostrophe be typed; the check quotes it).
    FDisableChars = QStringLiteral("&;\";'");
    // Before the edit's own handler of typed text: the validator marks a text it rewrote as
    // changed first.
    FTyping = new TQELMaskValidator(this);
    connect(this, &QLineEdit::textEdited, this, [this] { TextEdited(); });
    connect(this, &QLineEdit::textChanged, this, [this] {
        ShowTextInLines();
        if (OnChange)
            OnChange(this);
    });
    UpdateEditRect();
}

TQELDBLookupEdit::~TQELDBLookupEdit()
{
    WatchApplication(false);
    FSwitchingLines = true;
    delete std::exchange(FLines, nullptr);
    FDataLink.onDataChange = nullptr;
    FDataLink.onEditingChange = nullptr;
    FDataLink.onUpdateData = nullptr;
    FDataLink.OnRecordChanged = nullptr;
    FDataLink.OnActiveChanged = nullptr;
    QObject* dialog = FLookupDialog ? FLookupDialog.data()
                                    : (FLookupParams ? FLookupParams->GetLookupDialog() : nullptr);
    if (auto* d = qobject_cast<TLookupDialogIntf*>(dialog))
        d->UnregisterClient(window());
}

// --- properties -------------------------------------------------------------------------

void TQELDBLookupEdit::SetBorderStyle(int Value)
{
    FBorderStyle = Value;
    setFrame(Value == bsSingle);
    FColorOptions = Value == bsSingle ? 0 : (coDisabled | coRequired);
    resizeEvent(nullptr);
    update();
}

void TQELDBLookupEdit::SetCharCase(int Value)
{
    if (Value == FCharCase)
        return;
    FCharCase = Value;
    // Upper and lower case hold for the whole text however it comes, and the text shown takes
    // the new case at once; the capital letter is made only by typing.
    const QScopedValueRollback<bool> setting(FSettingText, true);
    if (Value == ccUpperCase)
        FTyping->SetCase([](const QString& Text) { return Text.toUpper(); });
    else if (Value == ccLowerCase)
        FTyping->SetCase([](const QString& Text) { return Text.toLower(); });
    else
        FTyping->SetCase(nullptr);
}

QColor TQELDBLookupEdit::GetColor() const
{
    return palette().color(QPalette::Base);
}

void TQELDBLookupEdit::SetColor(const QColor& Value)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, Value);
    setPalette(p);
}

void TQELDBLookupEdit::SetColorOptions(int Value)
{
    FColorOptions = Value;
    update();
}

void TQELDBLookupEdit::SetDataSource(DataSource* Value)
{
    if (!Value) {
        FDataLink.setDataSource(nullptr);
        FDataLink.setFieldName({});
        SetReadOnly(false);
        return;
    }
    FDataLink.setDataSource(Value);
}

void TQELDBLookupEdit::SetDataField(const QString& Value)
{
    FDataLink.setFieldName(Value);
}

void TQELDBLookupEdit::SetDefaultGlyph(bool Value)
{
    FDefaultGlyph = Value;
    if (Value)
        FButton->SetGlyph(QELGlyph(QStringLiteral("TRI_TECKY")));
}

void TQELDBLookupEdit::SetGlyph(const QPixmap& Value)
{
    if (Value.isNull())
        return;
    FButton->SetGlyph(Value);
    FDefaultGlyph = false;
}

void TQELDBLookupEdit::SetDisableChars(const QString& Value)
{
    if (Value == FDisableChars)
        return;
    FRefusedChars.clear();
    for (const QString& token : Value.split(u';')) {
        if (token.isEmpty())
            break;
        FRefusedChars.insert(token.at(0));
    }
    FDisableChars = Value;
}

void TQELDBLookupEdit::SetEditEnabled(bool Value)
{
    FEditEnabled = Value;
    FButton->SetEnabled(Value);
    SetReadOnly(!Value);
    setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
    if (FLines)
        FLines->setFocusPolicy(focusPolicy());
    QPalette p = palette();
    p.setColor(QPalette::Base, Value ? QApplication::palette(this).color(QPalette::Base)
                                     : (parentWidget() ? parentWidget()->palette() : QApplication::palette())
                                           .color(QPalette::Window));
    setPalette(p);
    update();
}

void TQELDBLookupEdit::SetEnabled(bool Value)
{
    setEnabled(Value);
    FButton->SetEnabled(Value);
}

void TQELDBLookupEdit::SetEnterToTab(bool Value)
{
    FEnterToTab = Value;
    if (Value)
        SetMultiLine(false);
}

void TQELDBLookupEdit::SetOptions(TLookupOptions Value)
{
    const bool picture = (Value ^ FOptions) & LookupOptionBit(loPaintPicture);
    FOptions = Value;
    FButton->setHidden(!HasOption(loShowButton));
    UpdateEditRect();
    if (picture)
        update();
}

bool TQELDBLookupEdit::GetReadOnly() const
{
    if (FReadOnly)
        return true;
    return FDataLink.field() && FDataLink.ReadOnly;
}

void TQELDBLookupEdit::SetReadOnly(bool Value)
{
    FReadOnly = Value;
    FDataLink.ReadOnly = Value;
    setReadOnly(Value);
    if (FLines)
        FLines->setReadOnly(Value);
}

void TQELDBLookupEdit::SetLookupParams(TQELLookupParams* Value)
{
    FLookupParams = Value;
    if (Value)
        Value->PrepareLists();
}

// --- values -----------------------------------------------------------------------------

QString TQELDBLookupEdit::GetEditValue() const
{
    const QString t = EditorText();
    Field* f = FDataLink.field();
    if (f && t == f->asString())
        return f->asString();
    return t;
}

QString TQELDBLookupEdit::EditorText() const
{
    if (!FTyping->Masked())
        return text();
    // The text has every position: the typed characters where the mask put them.
    const EditMask& mask = FTyping->Mask();
    const QString shown = text();
    return mask.isBlank(shown) ? QString() : mask.value(shown);
}

void TQELDBLookupEdit::SetEditMask(const QString& Mask)
{
    const QScopedValueRollback<bool> setting(FSettingText, true);
    FTyping->SetMask(Mask);
}

void TQELDBLookupEdit::ApplyAlignment()
{
    const int horizontal = FHasFocus ? int(Qt::AlignLeft) : FFieldAlignment;
    setAlignment(Qt::Alignment(horizontal) | (alignment() & Qt::AlignVertical_Mask));
}

void TQELDBLookupEdit::SetEditValue(const QString& Value)
{
    SetRawText(Value);
}

void TQELDBLookupEdit::SetRawText(const QString& Value)
{
    // A text set by the program (not typed) is the one Esc restores, unless it is the row the
    // lookup window just handed back.
    if (!FResultAssigned)
        FEntryText = Value;
    const QScopedValueRollback<bool> setting(FSettingText, true);
    FTyping->SetText(Value);
}

QString TQELDBLookupEdit::GetShownText() const
{
    const QString t = text();
    if (FCharCase == ccUpperCase)
        return t.toUpper();
    if (FCharCase == ccLowerCase)
        return t.toLower();
    return t;
}

bool TQELDBLookupEdit::ShowsIgnoredValue() const
{
    return !IgnoredValue.isEmpty() && GetShownText() == IgnoredValue;
}

QString TQELDBLookupEdit::KeyFieldName() const
{
    if (!FLookupParams)
        return {};
    if (!FLookupParams->LookupOutputFields().isEmpty())
        return FLookupParams->LookupOutputFields().first().section(u'|', 0, 0);
    if (!FLookupParams->LookupDisplayFields().isEmpty())
        return FLookupParams->LookupDisplayFields().first().section(u'|', 0, 0);
    return {};
}

QString TQELDBLookupEdit::DisplayFieldName() const
{
    if (!FLookupParams || FLookupParams->LookupDisplayFields().isEmpty())
        return {};
    return FLookupParams->LookupDisplayFields().first().section(u'|', 0, 0);
}

DataSet* TQELDBLookupEdit::TargetDataSet() const
{
    return FDataLink.active() ? FDataLink.dataSet() : nullptr;
}

bool TQELDBLookupEdit::IsShowingOrEnabledIfNotVisible() const
{
    return isVisible() || HasOption(loEnabledIfNotVisible);
}

bool TQELDBLookupEdit::EditCanModify()
{
    if (!FDataLink.active())
        return HasOption(loIgnoreCheckEditEnabled);
    const bool was = FInEditCanModify;
    FInEditCanModify = true;
    bool result = false;
    try {
        result = FDataLink.edit();
    } catch (...) {
        FInEditCanModify = was;
        throw;
    }
    FInEditCanModify = was;
    return result;
}

// --- lookup -----------------------------------------------------------------------------

void TQELDBLookupEdit::ButtonClick(QObject* Sender)
{
    RunGuarded([&] { DoLookup(Sender); }, this);
}

bool TQELDBLookupEdit::DoLookup(QObject* Control)
{
    if (!IsShowingOrEnabledIfNotVisible())
        return false;
    if (!FLookupParams && !HasOption(loIgnoredNoLookupParams))
        throw Exception(u'\'' + objectName() + QStringLiteral("' LookupParams nejsou definovány"));
    if (OnButtonClick)
        OnButtonClick(this);
    if (GetReadOnly() || !FLookupParams)
        return false;
    if (Control)
        PrepareLookupParams(Control == FButton ? this : Control);
    QPointer<TQELDBLookupEdit> self(this);
    if (isVisible() && !hasFocus()) {
        const QString remembered = GetEditValue();
        setFocus(Qt::OtherFocusReason);
        if (!self)
            return false;
        if (GetEditValue() != remembered)
            SetEditValue(remembered);
    }
    QObject* component = FLookupDialog ? FLookupDialog.data() : FLookupParams->GetLookupDialog();
    auto* dialog = qobject_cast<TLookupDialogIntf*>(component);
    if (!dialog)
        return false;
    QPointer<QObject> guard(component);
    dialog->SetLookupEdit(this);
    const bool result = dialog->Execute();
    if (!self)
        return result;
    if (HasOption(loDialogModal) && OnCloseModalDialog)
        OnCloseModalDialog(this, result);
    if (guard)
        dialog->RegisterClient(window());
    return result;
}

void TQELDBLookupEdit::PrepareLookupParams(QObject* Control)
{
    TQELLookupParams* p = FLookupParams;
    p->SetCurrentEdit(this);
    p->PrepareLists();
    DataSet* ds = FDataLink.dataSet();
    for (QString& line : p->LookupDisplayFields()) {
        if (line.contains(QLatin1String("@EditLabel@")) && parentWidget()) {
            for (QLabel* label : parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->buddy() != this)
                    continue;
                const QString caption = label->text();
                const qsizetype p1 = caption.indexOf(u'(') + 1;   // 1-based, 0 without one
                const qsizetype length = caption.size() - 2 * p1;
                line.replace(QLatin1String("@EditLabel@"), length > 0 ? caption.mid(p1, length) : QString());
            }
        }
        if (ds) {
            // A field's display label; a field without one gives its name.
            if (line.contains(QLatin1String("@FieldLabel@")))
                if (Field* f = ds->findField(GetDataField()))
                    line.replace(QLatin1String("@FieldLabel@"), f->displayLabel());
            if (line.contains(QLatin1String("@TableFieldLabel@")))
                if (Field* f = ds->findField(line.section(u'|', 0, 0)))
                    line.replace(QLatin1String("@TableFieldLabel@"), f->displayLabel());
        }
    }
    DataSet* target = GetDataSource() ? GetDataSource()->dataSet() : nullptr;
    if (p->OnCall)
        p->OnCall(Control, target, p);
    if (OnCall)
        OnCall(Control, target, p);
}

void TQELDBLookupEdit::ReportLookup()
{
    TQELLookupParams* p = FLookupParams;
    if (!HasOption(loAutoAssign) || OnLookup || p->OnLookup) {
        if (p->OnLookup)
            p->OnLookup(this, TargetDataSet(), p->LookupOutputFields(), p->ResultValues());
        else if (OnLookup)
            OnLookup(this, TargetDataSet(), p->LookupOutputFields(), p->ResultValues());
    } else {
        AssignOutputFields();
    }
}

void TQELDBLookupEdit::AssignLookupResult()
{
    if (!FLookupParams)
        return;
    bool process = true;
    if (OnSetOutputValues)
        OnSetOutputValues(this, FLookupParams, process);
    if (!process)
        return;
    EditCanModify();
    FResultAssigned = true;
    const QStringList values = FLookupParams->ResultValues();
    if (values.isEmpty())
        return;
    FKeyValue = values.value(0);
    FDisplayValue = KeyFieldName() != DisplayFieldName() ? values.value(1) : FKeyValue;
    // The row's key goes into the field also when the edit already shows its display text (a
    // row of the same name as the one shown).
    Field* f = FDataLink.field();
    const bool changed = GetEditValue() != FDisplayValue || (f && f->asString() != FKeyValue);
    SetEditValue(FDisplayValue);
    if (FDataLink.active() && changed) {
        FDataLink.modified();
        FFieldPending = true;
        UpdateRecord();
    }
    ReportLookup();
}

bool TQELDBLookupEdit::AssignOutputFields()
{
    DataSet* ds = TargetDataSet();
    if (!ds || !FLookupParams)
        return false;
    const QStringList& names = FLookupParams->LookupOutputFields();
    const QStringList& values = FLookupParams->ResultValues();
    const QString key = KeyFieldName();
    const QString display = DisplayFieldName();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        if (name == display || name == key)
            continue;
        Field* f = ds->findField(name);
        if (!f)
            continue;
        try {
            if (!values.value(i).isEmpty())
                f->setAsString(values.value(i));
            else
                f->clear();
        } catch (const EDatabaseError&) {
        }
    }
    return true;
}

// --- keys and mouse ---------------------------------------------------------------------

void TQELDBLookupEdit::TextEdited()
{
    if (FSettingText)
        return;
    FDataLink.modified();
    FFieldPending = true;
}

void TQELDBLookupEdit::keyPressEvent(QKeyEvent* Event)
{
    if (FLines) {
        // A multi-line edit types in its text area.
        QCoreApplication::sendEvent(FLines, Event);
        return;
    }
    if (!KeyPress(Event))
        QLineEdit::keyPressEvent(Event);
}

void TQELDBLookupEdit::EditorKeyPress(QKeyEvent* Event)
{
    if (FLines)
        FLines->EditorKeyPress(Event);
    else
        QLineEdit::keyPressEvent(Event);
}

bool TQELDBLookupEdit::KeyPress(QKeyEvent* Event)
{
    const int key = Event->key();
    const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
    if (ShowsIgnoredValue() && (key == Qt::Key_End || key == Qt::Key_Right)) {
        Event->accept();
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        Event->accept();
        SetRawText(FEntryText);
        setModified(false);
        if (GetEditValue() != FDisplayValue && FLookupParams) {
            QPointer<TQELDBLookupEdit> self(this);
            FInExitCheck = true;
            try {
                CheckLookupValue({}, {});
            } catch (const EAbort&) {
            } catch (...) {
                if (self)
                    FInExitCheck = false;
                ShowCurrentException(self);
                return true;
            }
            if (!self)
                return true;
            FInExitCheck = false;
        }
        if (FDataLink.active())
            DataChange();
        SelectAllText();
        return true;
    }
    if (FEnterToTab && !GetMultiLine() && !(mods & (Qt::AltModifier | Qt::ControlModifier))
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down || key == Qt::Key_Up)) {
        Event->accept();
        focusNextPrevChild(key != Qt::Key_Up);
        return true;
    }
    if (key == Qt::Key_Down && mods == Qt::AltModifier) {
        Event->accept();
        RunGuarded([&] { DoLookup(this); }, this);
        return true;
    }
    const bool cut = Event->matches(QKeySequence::Cut);
    const bool paste = Event->matches(QKeySequence::Paste);
    if (cut || paste) {
        Event->accept();
        if (StartCutOrPaste(paste))
            EditorKeyPress(Event);
        return true;
    }
    if (key == Qt::Key_Delete || (key == Qt::Key_Insert && mods == Qt::ShiftModifier))
        EditCanModify();

    QString typed = Event->text();
    if (typed.size() == 1 && typed.at(0).isPrint()) {
        const QChar ch = typed.at(0);
        if (FRefusedChars.contains(ch)) {
            QApplication::beep();
            Event->accept();
            return true;
        }
        if (!GetReadOnly()) {
            if (EditCanModify())
                FDataLink.modified();
            if (ShowsIgnoredValue())
                SetRawText({});
        }
        QString replaced = typed;
        if (FCharCase == ccUpperCase
            || (FCharCase == ccCapitalLetter
                && (GetEditValue().isEmpty() || SelectionAtStart())))
            replaced = typed.toUpper();
        else if (FCharCase == ccLowerCase)
            replaced = typed.toLower();
        if (replaced != typed) {
            QKeyEvent changed(Event->type(), key, Event->modifiers(), replaced, Event->isAutoRepeat(), Event->count());
            EditorKeyPress(&changed);
            Event->setAccepted(changed.isAccepted());
            return true;
        }
    } else if (key == Qt::Key_Backspace && !GetReadOnly()) {
        if (EditCanModify())
            FDataLink.modified();
        if (ShowsIgnoredValue())
            SetRawText({});
    }
    return false;
}

bool TQELDBLookupEdit::StartCutOrPaste(bool Paste)
{
    if (!EditorEnabled || GetReadOnly())
        return false;
    if (EditCanModify())
        FDataLink.modified();
    if (Paste && ShowsIgnoredValue())
        SetRawText({});
    return true;
}

void TQELDBLookupEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    GuardCutAndPaste(menu, {this}, [this](bool Paste) { Paste ? paste() : cut(); });
    menu->popup(Event->globalPos());
}

void TQELDBLookupEdit::GuardCutAndPaste(QMenu* Menu, const QObjectList& Editors,
                                        const std::function<void(bool Paste)>& Run)
{
    const bool blocked = !EditorEnabled || GetReadOnly();
    // Qt's menu runs an editor's own cut() or paste(): that connection is taken off and the
    // item goes through the edit.
    auto takeOver = [this](QAction* Action, QObject* Editor, bool Paste) {
        const char* slot = Paste ? SLOT(paste()) : SLOT(cut());
        return QObject::disconnect(Action, SIGNAL(triggered(bool)), Editor, slot)
               || QObject::disconnect(Action, SIGNAL(triggered()), Editor, slot)
               || (Editor == this
                   && (Paste ? QObject::disconnect(Action, &QAction::triggered, this, &QLineEdit::paste)
                             : QObject::disconnect(Action, &QAction::triggered, this, &QLineEdit::cut)));
    };
    for (QAction* action : Menu->actions()) {
        for (const bool paste : {false, true}) {
            bool ours = false;
            for (QObject* editor : Editors)
                ours = takeOver(action, editor, paste) || ours;
            if (!ours)
                continue;
            if (blocked)
                action->setEnabled(false);
            connect(action, &QAction::triggered, this, [this, paste, Run] {
                if (StartCutOrPaste(paste))
                    Run(paste);
            });
        }
    }
}

void TQELDBLookupEdit::mousePressEvent(QMouseEvent* Event)
{
    if (hasFocus() && ShowsIgnoredValue()) {
        Event->accept();
        return;
    }
    QLineEdit::mousePressEvent(Event);
}

void TQELDBLookupEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (ShowsIgnoredValue()) {
        Event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(Event);
}

void TQELDBLookupEdit::mouseMoveEvent(QMouseEvent* Event)
{
    if ((Event->buttons() & Qt::LeftButton) && ShowsIgnoredValue()) {
        Event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(Event);
}

// --- painting and size ------------------------------------------------------------------

bool TQELDBLookupEdit::PaintsPicture() const
{
    if (!HasOption(loPaintPicture) || !FLookupParams || !FLookupParams->GetImageList()
        || FLookupParams->ImageIndexField.isEmpty() || !FDataLink.active())
        return false;
    return FDataLink.dataSet()->findField(FLookupParams->ImageIndexField.section(u';', 0, 0)) != nullptr;
}

bool TQELDBLookupEdit::NeedsCustomPaint() const
{
    if ((FColorOptions & coDisabled) && !FEditEnabled)
        return true;
    const bool required = FDataLink.field() && FDataLink.field()->required();
    if ((FColorOptions & coRequired) && FEditEnabled && (required || HasOption(loIgnoreCheckEditEnabled)))
        return true;
    return ShowsIgnoredValue();
}

void TQELDBLookupEdit::paintEvent(QPaintEvent* Event)
{
    Field* imageField = nullptr;
    if (PaintsPicture()) {
        imageField = FDataLink.dataSet()->findField(FLookupParams->ImageIndexField.section(u';', 0, 0));
        if (imageField->isNull())
            imageField = nullptr;
    }
    if (!NeedsCustomPaint() && !imageField) {
        QLineEdit::paintEvent(Event);
        return;
    }
    if (ShowsIgnoredValue()) {
        // The placeholder value paints blank.
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    } else {
        QLineEdit::paintEvent(Event);
    }
    QPainter painter(this);
    const int offset = FBorderStyle == bsNone ? 1 : kFrame;
    if (imageField)
        painter.drawPixmap(offset, offset, FLookupParams->GetImageList()->Image(imageField->asInteger()));
    QRect r = rect().adjusted(0, 0, -FButton->width() - 1, -1);
    const bool required = FDataLink.field() && FDataLink.field()->required();
    if ((FColorOptions & coDisabled) && !FEditEnabled) {
        painter.setPen(ColorDisabled);
        painter.drawRect(r);
    } else if ((FColorOptions & coRequired) && FEditEnabled && (required || HasOption(loIgnoreCheckEditEnabled))) {
        painter.setPen(ColorRequired);
        painter.drawRect(r);
    }
}

void TQELDBLookupEdit::resizeEvent(QResizeEvent* Event)
{
    if (Event)
        QLineEdit::resizeEvent(Event);
    const int w = width();
    const int h = height();
    const int bw = FButton->width();
    if (w == h)
        FButton->setGeometry(0, 0, w, h);
    else if (FBorderStyle == bsSingle)
        FButton->setGeometry(kFrame + w - bw - 4, kFrame, bw, h - 4);
    else
        FButton->setGeometry(w - bw, 0, bw, h);
    UpdateEditRect();
}

void TQELDBLookupEdit::UpdateEditRect()
{
    int left = 0;
    if (PaintsPicture() && FLookupParams->GetImageList()->Count() > 0)
        left = FLookupParams->GetImageList()->Image(0).width() + 2;
    const int right = FButton->isHidden() ? 0 : width() - FButton->x() - (FBorderStyle == bsSingle ? kFrame : 0) + 1;
    setTextMargins(left, 0, qMax(0, right), 0);
    FTextRect = QRect(left, 0, width() - left - right, height());
    const int frame = hasFrame() ? kFrame : 0;
    PlaceLines(QRect(frame + left, frame, width() - 2 * frame - left - qMax(0, right), height() - 2 * frame));
}

void TQELDBLookupEdit::changeEvent(QEvent* Event)
{
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange)
        FButton->SetEnabled(isEnabled() && FEditEnabled);
}
