#include "import/Results.h"

#include "import/Qel_Import_LogFile.h"
#include "platform/Exception.h"
#include "platform/ui/FormFont.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TextFileViewer.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <memory>

namespace {
constexpr int kClientWidth = 247;
constexpr int kRowTop = 48;
constexpr int kRowStep = 20;
constexpr int kCaptionLeft = 54;
constexpr int kValueLeft = 186;
constexpr int kValueWidth = 50;
constexpr int kRowHeight = 13;
constexpr int kPanelHeight = 41;
} // namespace

TDlgResult::TDlgResult(bool WithOtherErrors, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Informace"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(FormFont());
    const int clientHeight = WithOtherErrors ? 191 : 174;
    setFixedSize(kClientWidth, clientHeight);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(8, 8, 32, 32);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    L_Caption = new QLabel(QStringLiteral("Import dat byl dokončen"), this);
    L_Caption->setObjectName(QStringLiteral("L_Caption"));
    L_Caption->setGeometry(kCaptionLeft, 16, kClientWidth - kCaptionLeft - 8, 16);

    int row = 0;
    auto addRow = [&](QLabel*& caption, QLabel*& value, const char* captionName, const char* valueName, const QString& text) {
        const int top = kRowTop + row++ * kRowStep;
        caption = new QLabel(text, this);
        caption->setObjectName(QLatin1String(captionName));
        caption->setGeometry(kCaptionLeft, top, kValueLeft - kCaptionLeft, kRowHeight);
        value = new QLabel(this);
        value->setObjectName(QLatin1String(valueName));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setGeometry(kValueLeft, top, kValueWidth, kRowHeight);
    };
    addRow(L_InitialisationErrorCount, L_IEC, "L_InitialisationErrorCount", "L_IEC", QStringLiteral("Chyb při inicializaci"));
    addRow(L_SkipCount, L_SC, "L_SkipCount", "L_SC", QStringLiteral("Přeskočeno záznamů"));
    addRow(L_ConverErrorCount, L_CEC, "L_ConverErrorCount", "L_CEC", QStringLiteral("Chyb při konverzi"));
    addRow(L_DataErrorCount, L_DEC, "L_DataErrorCount", "L_DEC", QStringLiteral("Chyb při uložení dat"));
    if (WithOtherErrors)
        addRow(L_OtherErrorCount, L_OEC, "L_OtherErrorCount", "L_OEC", QStringLiteral("Ostatní chyby"));

    PnlButt = new QWidget(this);
    PnlButt->setObjectName(QStringLiteral("PnlButt"));
    PnlButt->setGeometry(0, clientHeight - kPanelHeight, kClientWidth, kPanelHeight);

    BtnDetail = new QPushButton(QStringLiteral("Detail..."), PnlButt);
    BtnDetail->setObjectName(QStringLiteral("BtnDetail"));
    BtnDetail->setGeometry(40, 8, 75, 25);
    BtnDetail->setAutoDefault(false);
    connect(BtnDetail, &QPushButton::clicked, this, &TDlgResult::BtnDetailClick);

    BtnOK = new QPushButton(QStringLiteral("OK"), PnlButt);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(132, 8, 75, 25);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

    // Centred on the screen.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TDlgResult::BtnDetailClick()
{
    // One viewer per dialog: a second press reads the log again into the same window.
    const QString path = QDir::current().absoluteFilePath(TImportLogFile::ImportLogName);
    std::unique_ptr<TextFileViewer> created;
    TextFileViewer* viewer = LogViewer;
    if (!viewer) {
        created = std::make_unique<TextFileViewer>(CodePage::windows1250(), this);
        viewer = created.get();
    }
    try {
        viewer->load(path);
    } catch (const Exception& e) {
        MessageService::warning(e.message(), this);
        return;
    }
    if (created)
        LogViewer = created.release();
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}
