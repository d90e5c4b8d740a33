#include "controls/filter/QEL_DB_Filter_Parser.h"

#include "foundation/QEL_String_Utilities.h"
#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/text/CodePage.h"

#include <QLocale>

namespace {

[[noreturn]] void Fail(const QString& Message)
{
    throw EDatabaseError(Message);
}

// The character's code in the Windows character set the expressions were written in; -1 for
// one that set cannot hold.
int AnsiCode(QChar C)
{
    if (C.unicode() < 128)
        return C.unicode();
    const QByteArray B = CodePage::windows1250().encode(QString(C));
    if (B.size() != 1 || B.at(0) == '?')
        return -1;
    return static_cast<unsigned char>(B.at(0));
}

bool IsAsciiLetter(QChar C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

bool IsAsciiDigit(QChar C)
{
    return C >= '0' && C <= '9';
}

// On a far-east system (Japanese, Chinese, Korean) a symbol takes the characters its code page
// writes in two bytes, which is every one outside ASCII but the half-width katakana, and on a
// Japanese system the half-width katakana too (one byte each there).
bool IsFarEastLetter(QChar C, bool Japanese)
{
    const bool Katakana = C.unicode() >= 0xFF61 && C.unicode() <= 0xFF9F;
    return C.unicode() >= 128 && (!Katakana || Japanese);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Node builder

TBorlandFilterExpr::TBorlandFilterExpr(DataSet* DataSet, TFilterOptions Options) : FDataSet(DataSet), FOptions(Options) {}

TBorlandFilterExpr::~TBorlandFilterExpr() = default;

TExprNode* TBorlandFilterExpr::NewNode(TExprNodeKind Kind, int Operator, const QVariant& Data, TExprNode* Left,
                                       TExprNode* Right)
{
    auto Node = std::make_unique<TExprNode>();
    Node->Next = FNodes;
    Node->Kind = Kind;
    Node->Operator = Operator;
    Node->Data = Data;
    Node->Left = Left;
    Node->Right = Right;
    FNodes = Node.get();
    FOwned.push_back(std::move(Node));
    return FNodes;
}

Field* TBorlandFilterExpr::FieldFromNode(TExprNode* Node)
{
    return &FDataSet->fieldByName(Node->Data.toString());
}

Field* TQELFilterExpr::FieldFromNode(TExprNode* Node)
{
    return FieldOf(FDataSet, Node->Data.toString(), ByLabel);
}

Field* TQELFilterExpr::FieldOf(DataSet* DataSet, const QString& Written, bool ByLabel)
{
    const QString Name = ReplaceChars(Written, QStringLiteral("~"), QString());
    Field* Result = nullptr;
    if (ByLabel) {
        for (int i = 0; i < DataSet->fieldCount() && !Result; ++i) {
            Field* F = DataSet->field(i);
            if (F->visible() && F->displayLabel() == Name)
                Result = F;
        }
        if (!Result)
            Fail(QStringLiteral("Pole '%1' nelze použít ve výrazu filtru").arg(Written));
    } else {
        Result = &DataSet->fieldByName(Name);
    }
    // A calculated or lookup field is no column the dataset could filter on.
    if (Result->fieldKind() != fkData)
        Fail(QStringLiteral("Pole '%1' nelze použít ve výrazu filtru").arg(Result->fieldName()));
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Grammar

TBorlandExprParser::TBorlandExprParser(std::unique_ptr<TBorlandFilterExpr> FilterExpr, const QString& Text)
    : FFilterExpr(std::move(FilterExpr)), FText(Text), FTrueWord(QStringLiteral("True")),
      FFalseWord(QStringLiteral("False"))
{
}

TBorlandExprParser::~TBorlandExprParser() = default;

TExprNode* TBorlandExprParser::Parse()
{
    NextToken();
    TExprNode* Root = ParseOr();
    if (FToken != etEnd)
        Fail(QStringLiteral("Výraz filtru byl nesprávně zakončen"));
    FFilterData = FFilterExpr->BuildFilterData(Root);
    return Root;
}

bool TBorlandExprParser::TokenIsSymbol(const char* Word) const
{
    return FToken == etSymbol && FTokenString.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
}

QString TBorlandExprParser::TokenText() const
{
    if (FToken == etEnd)
        return QStringLiteral("nic");
    return "'" + FText.mid(FTokenStart, FPosition - FTokenStart) + "'";
}

TExprNode* TBorlandExprParser::ParseOr()
{
    TExprNode* Result = ParseAnd();
    while (TokenIsSymbol("OR")) {
        NextToken();
        TExprNode* Right = ParseAnd();
        Result = FFilterExpr->NewNode(enOperator, canOR, QVariant(), Result, Right);
    }
    return Result;
}

TExprNode* TBorlandExprParser::ParseAnd()
{
    TExprNode* Result = ParseNot();
    while (TokenIsSymbol("AND")) {
        NextToken();
        TExprNode* Right = ParseNot();
        Result = FFilterExpr->NewNode(enOperator, canAND, QVariant(), Result, Right);
    }
    return Result;
}

TExprNode* TBorlandExprParser::ParseNot()
{
    if (TokenIsSymbol("NOT")) {
        NextToken();
        TExprNode* Operand = ParseRelation();
        return FFilterExpr->NewNode(enOperator, canNOT, QVariant(), Operand, nullptr);
    }
    return ParseRelation();
}

TExprNode* TBorlandExprParser::ParseRelation()
{
    TExprNode* Left = ParsePrimary();
    int Operator = canNOTDEFINED;
    switch (FToken) {
    case etEQ: Operator = canEQ; break;
    case etNE: Operator = canNE; break;
    case etGT: Operator = canGT; break;
    case etLT: Operator = canLT; break;
    case etGE: Operator = canGE; break;
    case etLE: Operator = canLE; break;
    default: return Left;
    }
    NextToken();
    TExprNode* Right = ParsePrimary();
    return FFilterExpr->NewNode(enOperator, Operator, QVariant(), Left, Right);
}

TExprNode* TBorlandExprParser::ParsePrimary()
{
    TExprNode* Result = nullptr;
    switch (FToken) {
    case etSymbol:
        if (TokenIsSymbol("NULL"))
            Result = FFilterExpr->NewNode(enConst, canNOTDEFINED, QVariant(), nullptr, nullptr);
        else if (FTokenString.compare(FTrueWord, Qt::CaseInsensitive) == 0)
            Result = FFilterExpr->NewNode(enConst, canNOTDEFINED, 1, nullptr, nullptr);
        else if (FTokenString.compare(FFalseWord, Qt::CaseInsensitive) == 0)
            Result = FFilterExpr->NewNode(enConst, canNOTDEFINED, 0, nullptr, nullptr);
        else
            Result = FFilterExpr->NewNode(enField, canNOTDEFINED, FTokenString, nullptr, nullptr);
        break;
    case etName:
        Result = FFilterExpr->NewNode(enField, canNOTDEFINED, FTokenString, nullptr, nullptr);
        break;
    case etLiteral:
        Result = FFilterExpr->NewNode(enConst, canNOTDEFINED, FTokenString, nullptr, nullptr);
        break;
    case etLParen:
        NextToken();
        Result = ParseOr();
        if (FToken != etRParen)
            Fail(QStringLiteral("')' očekáván, ale %1 nalezeno").arg(TokenText()));
        break;
    default:
        Fail(QStringLiteral("Očekáván výraz, ale '%1' nalezeno").arg(TokenText()));
    }
    NextToken();
    return Result;
}

// ---------------------------------------------------------------------------------------------
// Scanner

TQELExprParser::TQELExprParser(DataSet* DataSet, bool ByLabel, TFilterOptions Options, const QString& Text)
    : TBorlandExprParser(
          [&] {
              auto Expr = std::make_unique<TQELFilterExpr>(DataSet, Options);
              Expr->ByLabel = ByLabel;
              return Expr;
          }(),
          Text)
{
    FRoot = Parse();
}

void TQELExprParser::NextToken()
{
    const int Length = int(FText.size());
    auto At = [&](int i) { return i < Length ? FText.at(i) : QChar(0); };

    int P = FPosition;
    while (At(P).unicode() >= 1 && At(P).unicode() <= 32)
        ++P;
    FTokenStart = P;
    FTokenString.clear();
    const QChar C = At(P);
    const int Code = AnsiCode(C);
    const QLocale::Language Language = QLocale().language();
    const bool Japanese = Language == QLocale::Japanese;
    const bool FarEast = Japanese || Language == QLocale::Chinese || Language == QLocale::Korean;

    if (C.isNull()) {
        FToken = etEnd;
    } else if (C == '\'') {
        ++P;
        for (;;) {
            const QChar D = At(P);
            if (D.isNull())
                Fail(QStringLiteral("Neukončená řetězcová konstanta"));
            ++P;
            if (D == '\'') {
                if (At(P) != '\'')
                    break;
                ++P;
            }
            if (FTokenString.size() < 256)
                FTokenString += D;
        }
        FToken = etLiteral;
    } else if (C == '(') {
        ++P;
        FToken = etLParen;
    } else if (C == ')') {
        ++P;
        FToken = etRParen;
    } else if (C == '-' || IsAsciiDigit(C)) {
        ++P;
        while (IsAsciiDigit(At(P)) || QStringLiteral("+-.Ee").contains(At(P)))
            ++P;
        FTokenString = FText.mid(FTokenStart, P - FTokenStart);
        FToken = etLiteral;
    } else if (C == '<') {
        ++P;
        FToken = etLT;
        if (At(P) == '=') {
            ++P;
            FToken = etLE;
        } else if (At(P) == '>') {
            ++P;
            FToken = etNE;
        }
    } else if (C == '=') {
        ++P;
        FToken = etEQ;
    } else if (C == '>') {
        ++P;
        FToken = etGT;
        if (At(P) == '=') {
            ++P;
            FToken = etGE;
        }
    } else if (IsAsciiLetter(C) || C == '_' || C == '~' || (Code >= 128 && Code <= 254)
               || (FarEast && IsFarEastLetter(C, Japanese))) {
        if (FarEast) {
            // No labels here: "~" is one more character of the symbol.
            ++P;
            while (IsAsciiLetter(At(P)) || IsAsciiDigit(At(P)) || At(P) == '_' || At(P) == '~'
                   || IsFarEastLetter(At(P), Japanese))
                ++P;
        } else if (C == '~') {
            const int Close = int(FText.indexOf('~', P + 1));
            if (Close < 0)
                Fail(QStringLiteral("Neukončené jméno pole"));
            P = Close + 1;
        } else {
            const bool Czech = Language == QLocale::Czech;
            ++P;
            for (;;) {
                const QChar D = At(P);
                const int DCode = AnsiCode(D);
                if (IsAsciiLetter(D) || IsAsciiDigit(D) || D == '_' || (Czech && DCode >= 129 && DCode <= 254))
                    ++P;
                else
                    break;
            }
            if (At(P) == '~')
                ++P;
        }
        FTokenString = FText.mid(FTokenStart, P - FTokenStart);
        FToken = etSymbol;
    } else if (C == '[') {
        const int Close = int(FText.indexOf(']', P + 1));
        if (Close < 0)
            Fail(QStringLiteral("Neukončené jméno pole"));
        FTokenString = FText.mid(P + 1, Close - P - 1);
        P = Close + 1;
        FToken = etName;
    } else {
        Fail(QStringLiteral("Neplatný filtr výrazu: '%1'").arg(C));
    }
    FPosition = P;
}
