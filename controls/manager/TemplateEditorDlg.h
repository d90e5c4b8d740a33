#pragma once
// The template editor: one record template's name, description and field values. The grid
// lists the field labels (fixed first column) with the template's value beside each; only
// rows with a value are kept. OK needs a name.

#include <QDialog>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TTemplateEditDlg : public QDialog {
    Q_OBJECT

public:
    explicit TTemplateEditDlg(QWidget* Parent = nullptr);

    QLabel* L_TemplateName;
    QLineEdit* E_TemplateName;
    QLabel* L_Description;
    QPlainTextEdit* E_Description;
    QTableWidget* GrdFields;
    QPushButton* BtnOK;
    QPushButton* BtnStorno;

    static constexpr int MaxNameLength = 72;
    static constexpr int MaxDescriptionLength = 180;

    // Fills the editor: a row per field label (the row of FocusLabel current) and the value of
    // each "label=value" line in its label's row (lines of unknown labels are dropped).
    void LoadTemplate(const QStringList& Fields, const QStringList& Values, const QString& FocusLabel,
                      const QString& Description, const QString& Name);
    // "label=value" for each row with a value, the description and the name.
    void StoreTemplate(QStringList& Lines, QString& Description, QString& Name) const;

public slots:
    void done(int Result) override;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void LimitDescription();
};

// The "OK" (default, accepts) and "Storno" (rejects) buttons of the template dialogs, right
// aligned in the row returned.
QHBoxLayout* CreateOkStornoButtons(QDialog* Dialog, QPushButton*& OK, QPushButton*& Storno);
