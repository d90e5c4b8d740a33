#pragma once
// The templates dialog: the record templates of one table as a tree (a node per template,
// sorted by name, with its value lines below in stored order), the active one marked by its
// state icon. Templates are created, edited (in TTemplateEditDlg), saved and deleted here;
// activation and deletion are written to the store at once, edits only when saved.
//
// Store: the settings key KeyPath, section Section (the table's alias); "@@ActiveTemplate"
// names the active template and every other value is a template's text (TemplateText.h).
//
// Images of a template node: 0 active, 1 active and modified, 2 not active, 3 not active and
// modified; 4 a value line. State icons: 6 active, 5 not active.

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QTreeWidgetItem>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class TQELSpeedButton;

// The data of a template node.
struct TMyRec {
    QString StoredName;   // the name it is stored under; empty for a new template
    QString Description;
    bool Modified = false;
};

class TDlgTemplates : public QDialog {
    Q_OBJECT

public:
    explicit TDlgTemplates(QWidget* Parent = nullptr);
    ~TDlgTemplates() override;

    enum TImage { imgActive = 0, imgActiveModified, imgInactive, imgInactiveModified, imgValue, imgStateOff, imgStateOn };

    // Set by the caller before the dialog is shown.
    QString KeyPath;
    QString Section;
    bool UseRegistry = false;   // kept as given: templates always live in the key's store
    QStringList FieldList;      // display labels of the dataset's visible fields, in field order
    // "label=value" lines of a record a new template may start from; none: no such template.
    std::optional<QStringList> RecordValues;

    TQELSpeedButton* SB_New;
    TQELSpeedButton* SB_NewFromRecord;
    TQELSpeedButton* SB_Delete;
    TQELSpeedButton* SB_Edit;
    TQELSpeedButton* SB_Save;
    QLabel* L_Templates;
    QTreeWidget* TrvTemplates;
    QPushButton* BtnOK;
    QPushButton* BtnStorno;
    QMenu* PopMenu;
    QAction* MnuEdit;
    QAction* MnuNewTemp;
    QAction* MnuNewFromRecord;
    QAction* MnuDelete;
    QAction* MnuSave;

    // The selected template (the parent of a selected value line); empty when none.
    QString SelectedTemplateName() const;
    // The selected template's value lines as the tree shows them.
    QStringList SelectedTemplateLines() const;

    // The template node's data (nullptr for a value line or none).
    TMyRec* RecOf(const QTreeWidgetItem* Node) const;
    // The state icon index of a node (-1 for a value line).
    static int StateIndex(const QTreeWidgetItem* Node);
    // The image index a node is drawn with.
    int ImageIndex(const QTreeWidgetItem* Node) const;
    // Where a node's state icon is drawn (viewport coordinates).
    QRect StateIconRect(const QTreeWidgetItem* Node) const;
    const QVector<QIcon>& Images() const { return FImages; }

    // Reads the templates of the section into the tree.
    void LoadTemplates();
    void EditTemplate();
    void NewTemplate(bool FromRecord);
    void SaveTemplate(QTreeWidgetItem* Node);
    void DeleteTemplate();
    void ActivateTemplate(QTreeWidgetItem* Node);
    void UpdateButtons();

public slots:
    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QTreeWidgetItem* TemplateNode(QTreeWidgetItem* Node) const;
    QTreeWidgetItem* AddTemplateNode(const QString& Name, const TMyRec& Rec, bool Active);
    void SetChildren(QTreeWidgetItem* Node, const QStringList& Lines);
    void PlaceSorted(QTreeWidgetItem* Node);
    void SetState(QTreeWidgetItem* Node, bool Active);
    void RefreshImage(QTreeWidgetItem* Node);
    void Run(void (TDlgTemplates::*Command)());
    void ShowPopup(const QPoint& Pos);
    bool ShowHint(const QPoint& Pos);

    QVector<QIcon> FImages;
    QTreeWidgetItem* FStateDownNode = nullptr;
    QString FActiveName;
    bool FLoaded = false;
};
