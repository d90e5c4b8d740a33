#include "controls/manager/QEL_DB_ManagerPlus_Commands.h"

namespace {

const TCommandInfo Commands[CommandCount] = {
    {"&Zobrazit přehled", "Alt+Return", cgForm, -1, nbShowBrowser},
    {"&Zobrazit detail", "Ctrl+Return", cgForm, -1, nbShowDetail},
    {"&Tisk...", "Ctrl+P", cgForm, -1, nbPrint},
    {"&Zobrazovat zrušené záznamy", "Ctrl+F8", cgTable, -1, -1},
    {"&Uložit změny", "", cgTable, -1, nbApplyUpdates},
    {"&Stornovat změny", "", cgTable, -1, nbCancelUpdates},
    {"&Filtr...", "Ctrl+F", cgTable, 5, nbFilter},
    {"&Třídění...", "Ctrl+T", cgTable, 5, nbSort},
    {"&Automaticky řadit pole", "", cgTable, 5, -1},
    {"&Vložit záložku", "Ctrl+Z", cgTable, 8, nbBookMarkSet},
    {"&Přejít na záložku", "Ctrl+Shift+Z", cgTable, 8, nbBookMarkGoto},
    {"Vy&brat pole pro duplikaci záznamu...", "Ctrl+Shift+D", cgTable, 10, -1},
    {"Šablo&ny...", "", cgTable, 10, -1},
    {"&Osvěžit data", "Ctrl+F3", cgTable, 12, nbRefresh},
    {"Zá&kladní úroveň", "Ctrl+Shift+PgUp", cgTable, 13, nbFirstLevel},
    {"Pře&dchozí úroveň", "", cgTable, 13, nbPrevLevel},
    {"Nás&ledující úroveň", "", cgTable, 13, nbNextLevel},
    {"&Vyhledat", "", cgRecord, -1, nbLocate},
    {"&První", "Ctrl+F11", cgRecord, -1, nbFirst},
    {"Před&chozí sada", "Shift+F11", cgRecord, -1, nbPriorSet},
    {"Pře&dchozí", "F11", cgRecord, -1, nbPrior},
    {"&Následující", "F12", cgRecord, -1, nbNext},
    {"Násled&ující sada", "Shift+F12", cgRecord, -1, nbNextSet},
    {"Pos&lední", "Ctrl+F12", cgRecord, -1, nbLast},
    {"Vložit ze š&ablony", "Ctrl+I", cgRecord, 23, nbInsertFromTemplate},
    {"Dupli&kovat", "Ctrl+D", cgRecord, 23, nbDuplicate},
    {"Vlož&it", "Ins", cgRecord, 23, nbInsert},
    {"&Zrušit", "Ctrl+Del", cgRecord, 23, nbDelete},
    {"&Editovat", "F9", cgRecord, 23, nbEdit},
    {"Vrá&tit", "Alt+Backspace", cgRecord, 23, nbRevert},
    {"Ul&ožit", "Shift+Return", cgRecord, 29, nbPost},
    {"&Stornovat", "Shift+Esc", cgRecord, 29, nbCancel},
};

const TButtonInfo Buttons[ButtonCount] = {
    {"DB_SHOWBROWSER", ciShowBrowser, -1, "Zobrazit přehled|"},
    {"DB_SHOWDETAIL", ciShowDetail, -1, "Záznam detailně|"},
    {"DB_FIRSTLEVEL", ciFirstLevel, 1, "Základní úroveň|"},
    {"DB_PREVLEVEL", ciPrevLevel, 1, "Předchozí úroveň|"},
    {"DB_NEXTLEVEL", ciNextLevel, 1, "Následující úroveň|"},
    {"DB_FIRST", ciFirst, 4, "Na první záznam|"},
    {"DB_PRIORSET", ciPriorSet, 4, "Předchozí sada|"},
    {"DB_PRIOR", ciPrior, 4, "Na předchozí záznam|"},
    {"DB_NEXT", ciNext, 4, "Na následující záznam|"},
    {"DB_NEXTSET", ciNextSet, 4, "Následující sada|"},
    {"DB_LAST", ciLast, 4, "Na poslední záznam|"},
    {"DB_REFRESH", ciRefresh, 4, "Osvěžit data|"},
    {"DB_SETBOOKMARK", ciBookMarkSet, 11, "Vložit záložku|"},
    {"DB_GOTOBOOKMARK", ciBookMarkGoto, 11, "Přejít na záložku|"},
    {"DB_LOCATE", ciLocate, 13, "Vyhledat|"},
    {"DB_ORDER", ciSort, 13, "Třídit data|"},
    {"DB_FILTER", ciFilter, 13, "Filtrovat data|"},
    {"DB_INSERTFROMTEMPLATE", ciInsertFromTemplate, 16, "Vložit záznam dle šablony|"},
    {"DB_DUPLICATE", ciDuplicate, 17, "Duplikovat záznam|"},
    {"DB_INSERT", ciInsert, 17, "Vložit záznam|"},
    {"DB_DELETE", ciDelete, 17, "Zrušit záznam|"},
    {"DB_EDIT", ciEdit, 17, "Editovat záznam|"},
    {"DB_POST", ciPost, 21, "Uložit záznam|"},
    {"DB_CANCEL", ciCancel, 21, "Stornovat záznam|"},
    {"DB_REVERTRECORD", ciRevert, 23, "Vrátit záznam|"},
    {"DB_APPLYUPDATES", ciApplyUpdates, 23, "Uložit změny|"},
    {"DB_CANCELUPDATES", ciCancelUpdates, 23, "Stornovat změny|"},
    {"DB_PRINT", ciPrint, 26, "Tisknout|"},
};

} // namespace

const TCommandInfo& CommandInfo(TCommandIndex Index) { return Commands[Index]; }
const TButtonInfo& ButtonInfo(TNavigateBtn Button) { return Buttons[Button]; }
QString CommandCaption(TCommandIndex Index) { return QString::fromUtf8(Commands[Index].Caption); }

QKeySequence CommandShortCut(TCommandIndex Index)
{
    return QKeySequence::fromString(QString::fromLatin1(Commands[Index].ShortCut), QKeySequence::PortableText);
}

QString GroupCaption(TCommandGroup Group)
{
    switch (Group) {
    case cgForm: return QStringLiteral("&Formulář");
    case cgTable: return QStringLiteral("&Tabulka");
    case cgRecord: break;
    }
    return QStringLiteral("&Záznam");
}
