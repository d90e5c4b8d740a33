// The encoding of a parsed filter expression (QEL_DB_Filter_Parser.h).

#include "controls/filter/QEL_DB_Filter_Parser.h"

#include "platform/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/EngineCalls.h"
#include "platform/db/ValueText.h"
#include "platform/text/CodePage.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtEndian>
#include <limits>

namespace {

[[noreturn]] void Fail(const QString& Message)
{
    throw EDatabaseError(Message);
}

constexpr int kHeaderSize = 10;
constexpr int kNodeHeaderSize = 8;
constexpr int kBcdSize = 18;
constexpr int kBcdPrecision = 32;

void PutWord(QByteArray& Bytes, int Offset, int Value)
{
    qToLittleEndian<quint16>(quint16(Value), Bytes.data() + Offset);
}

QString ConstantText(const TExprNode* Node)
{
    return Node->Data.toString();
}

// The constant as an integer of the range Low..High.
qlonglong IntegerConstant(const TExprNode* Node, qlonglong Low, qlonglong High)
{
    qlonglong Value = 0;
    if (Node->Data.typeId() == QMetaType::Int) {
        Value = Node->Data.toInt();
    } else {
        const QString Text = ConstantText(Node);
        bool Ok = false;
        Value = Text.toLongLong(&Ok);
        if (!Ok) {
            // Digits beyond what any integer holds are still a number, only out of range.
            static const QRegularExpression Digits(QStringLiteral("^-?[0-9]+$"));
            if (Digits.match(Text).hasMatch())
                Fail(QStringLiteral("Konstanta je mimo rozsah"));
            Fail(QStringLiteral("'%1' is not a valid integer value").arg(Text));
        }
    }
    if (Value < Low || Value > High)
        Fail(QStringLiteral("Konstanta je mimo rozsah"));
    return Value;
}

double FloatConstant(const TExprNode* Node)
{
    if (Node->Data.typeId() == QMetaType::Int)
        return Node->Data.toInt();
    const QString Text = ConstantText(Node);
    bool Ok = false;
    double Value = QLocale().toDouble(Text, &Ok);
    if (!Ok)
        Value = QLocale::c().toDouble(Text, &Ok);
    if (!Ok)
        Fail(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return Value;
}

bool BooleanConstant(const TExprNode* Node)
{
    if (Node->Data.typeId() == QMetaType::Int)
        return Node->Data.toInt() != 0;
    const QString Text = ConstantText(Node);
    if (Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool Ok = false;
    const qlonglong Number = Text.toLongLong(&Ok);
    if (!Ok)
        Fail(QStringLiteral("'%1' is not a valid boolean value").arg(Text));
    return Number != 0;
}

QDateTime DateTimeConstant(const TExprNode* Node, FieldType Type)
{
    const QString Text = ConstantText(Node).trimmed();
    const QLocale Locale;
    switch (Type) {
    case ftDate: {
        QDate D = textToDate(Text);
        if (!D.isValid())
            D = Locale.toDate(Text, QLocale::ShortFormat);
        if (!D.isValid())
            D = QDate::fromString(Text, Qt::ISODate);
        if (!D.isValid())
            Fail(QStringLiteral("'%1' is not a valid date").arg(Text));
        return plainDateTime(D, QTime(0, 0));
    }
    case ftTime: {
        QTime T = textToTime(Text);
        if (!T.isValid())
            T = Locale.toTime(Text, QLocale::ShortFormat);
        if (!T.isValid())
            Fail(QStringLiteral("'%1' is not a valid time").arg(Text));
        return plainDateTime(QDate(1, 1, 1), T);
    }
    default: {
        QDateTime DT = textToDateTime(Text);
        if (!DT.isValid())
            DT = QDateTime::fromString(Text, Qt::ISODate);
        if (!DT.isValid())
            Fail(QStringLiteral("'%1' is not a valid date and time").arg(Text));
        return DT;
    }
    }
}

// A decimal text as the engine's 18-byte BCD: precision, sign and decimals, then the digits
// as nibbles, Precision - Decimals of them before the decimal point.
QByteArray BcdConstant(const TExprNode* Node, int Decimals)
{
    QString Text = Node->Data.typeId() == QMetaType::Int ? QString::number(Node->Data.toInt()) : ConstantText(Node).trimmed();
    bool Negative = false;
    if (Text.startsWith('-')) {
        Negative = true;
        Text.remove(0, 1);
    }
    const QChar Point = Text.contains(QLocale().decimalPoint()) ? QLocale().decimalPoint().at(0) : QChar('.');
    QString Whole = Text.section(Point, 0, 0);
    QString Fraction = Text.section(Point, 1);
    static const QRegularExpression Digits(QStringLiteral("^[0-9]*$"));
    if (Text.isEmpty() || (Whole.isEmpty() && Fraction.isEmpty()) || !Digits.match(Whole).hasMatch()
        || !Digits.match(Fraction).hasMatch())
        Fail(QStringLiteral("'%1' is not a valid BCD value").arg(ConstantText(Node)));
    Decimals = std::clamp(Decimals, 0, kBcdPrecision);
    // Rounded half away from zero to the field's decimals.
    QString Digs = Whole + Fraction.leftJustified(Decimals, '0', true);
    if (Fraction.size() > Decimals && Fraction.at(Decimals) >= '5') {
        int i = int(Digs.size()) - 1;
        while (i >= 0 && Digs.at(i) == '9')
            Digs[i--] = '0';
        if (i < 0)
            Digs.prepend('1');
        else
            Digs[i] = QChar(Digs.at(i).unicode() + 1);
    }
    while (Digs.size() > Decimals && Digs.startsWith('0'))
        Digs.remove(0, 1);
    if (Digs.size() > kBcdPrecision)
        Fail(QStringLiteral("Konstanta je mimo rozsah"));
    Digs = Digs.rightJustified(kBcdPrecision, '0');
    if (Digs.count('0') == Digs.size())
        Negative = false;
    QByteArray Bcd(kBcdSize, 0);
    Bcd[0] = char(kBcdPrecision);
    Bcd[1] = char((Negative ? 0x80 : 0) | Decimals);
    for (int i = 0; i < kBcdPrecision; ++i) {
        const int Digit = Digs.at(i).unicode() - '0';
        Bcd[2 + i / 2] = char(Bcd[2 + i / 2] | (i % 2 == 0 ? Digit << 4 : Digit));
    }
    return Bcd;
}

} // namespace

struct TBorlandFilterExpr::Encoder {
    TBorlandFilterExpr& Expr;
    QByteArray Nodes;
    QByteArray Literals;

    // Reserves a node with its operand words; returns its offset.
    int NewNode(int NodeClass, int Operator, int Operands)
    {
        const int Offset = int(Nodes.size());
        Nodes.append(QByteArray(kNodeHeaderSize + 2 * Operands, 0));
        qToLittleEndian<qint32>(NodeClass, Nodes.data() + Offset);
        qToLittleEndian<qint32>(Operator, Nodes.data() + Offset + 4);
        return Offset;
    }
    void SetOperand(int Node, int Index, int Value) { PutWord(Nodes, Node + kNodeHeaderSize + 2 * Index, Value); }
    int NewLiteral(const QByteArray& Bytes)
    {
        const int Offset = int(Literals.size());
        Literals.append(Bytes);
        return Offset;
    }

    int EmitField(Field* F)
    {
        const int Node = NewNode(nodeFIELD, canFIELD2, 2);
        SetOperand(Node, 0, F->fieldNo());
        SetOperand(Node, 1, NewLiteral(CodePage::windows1250().encode(F->fieldName()) + '\0'));
        return Node;
    }

    int EmitConstant(int Type, const QByteArray& Value)
    {
        const int Node = NewNode(nodeCONST, canCONST2, 3);
        SetOperand(Node, 0, Type);
        SetOperand(Node, 1, int(Value.size()));
        SetOperand(Node, 2, NewLiteral(Value));
        return Node;
    }

    int EmitText(const QString& Text)
    {
        return EmitConstant(fldZSTRING, CodePage::windows1250().encode(Text.left(255)) + '\0');
    }

    static QByteArray Native(std::uint16_t Type, const QVariant& Value, int Size)
    {
        QByteArray Bytes(Size, 0);
        variantToNative(Type, Value, Bytes.data(), Size);
        return Bytes;
    }

    // The constant converted by the type of the field it is compared with.
    int EmitFieldConstant(Field* F, TExprNode* Node)
    {
        switch (F->dataType()) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
            return EmitText(ConstantText(Node));
        case ftSmallint:
            return EmitConstant(fldINT16, Native(fldINT16, IntegerConstant(Node, -32768, 32767), 2));
        case ftInteger:
        case ftAutoInc:
            return EmitConstant(fldINT32, Native(fldINT32, IntegerConstant(Node, std::numeric_limits<qint32>::min(),
                                                                           std::numeric_limits<qint32>::max()),
                                                 4));
        case ftWord:
            return EmitConstant(fldUINT16, Native(fldUINT16, IntegerConstant(Node, 0, 65535), 2));
        case ftBoolean:
            return EmitConstant(fldBOOL, Native(fldBOOL, BooleanConstant(Node), 2));
        case ftFloat:
        case ftCurrency:
            return EmitConstant(fldFLOAT, Native(fldFLOAT, FloatConstant(Node), 8));
        case ftBCD:
            return EmitConstant(fldBCD, BcdConstant(Node, F->def().scale));
        case ftDate:
            return EmitConstant(fldDATE, Native(fldDATE, DateTimeConstant(Node, ftDate), 4));
        case ftTime:
            return EmitConstant(fldTIME, Native(fldTIME, DateTimeConstant(Node, ftTime), 4));
        case ftDateTime:
            return EmitConstant(fldTIMESTAMP, Native(fldTIMESTAMP, DateTimeConstant(Node, ftDateTime), 8));
        default:
            Fail(QStringLiteral("Pole '%1' nelze použít ve výrazu filtru").arg(F->fieldName()));
        }
    }

    int EmitExpression(TExprNode* Node)
    {
        switch (Node->Kind) {
        case enField: {
            Field* F = Expr.FieldFromNode(Node);
            if (F->dataType() != ftBoolean)
                Fail(QStringLiteral("Pole '%1' není typu Boolean").arg(F->fieldName()));
            const int Result = NewNode(nodeBINARY, canNE, 2);
            SetOperand(Result, 0, EmitField(F));
            SetOperand(Result, 1, EmitConstant(fldBOOL, Native(fldBOOL, false, 2)));
            return Result;
        }
        case enOperator:
            if (Node->Operator == canAND || Node->Operator == canOR) {
                const int Result = NewNode(nodeBINARY, Node->Operator, 2);
                SetOperand(Result, 0, EmitExpression(Node->Left));
                SetOperand(Result, 1, EmitExpression(Node->Right));
                return Result;
            }
            if (Node->Operator == canNOT) {
                const int Result = NewNode(nodeUNARY, canNOT, 1);
                SetOperand(Result, 0, EmitExpression(Node->Left));
                return Result;
            }
            return EmitComparison(Node);
        case enConst:
            break;
        }
        Fail(QStringLiteral("Nesprávně sestavený výraz filtru"));
    }

    int EmitComparison(TExprNode* Node)
    {
        TExprNode* Left = Node->Left;
        TExprNode* Right = Node->Right;
        int Operator = Node->Operator;
        if (Right->Kind == enField && Left->Kind != enField) {
            std::swap(Left, Right);
            switch (Operator) {
            case canGT: Operator = canLT; break;
            case canLT: Operator = canGT; break;
            case canGE: Operator = canLE; break;
            case canLE: Operator = canGE; break;
            default: break;
            }
        }
        Field* LeftField = Expr.FieldFromNode(Left);
        if (Right->Kind == enField) {
            Field* RightField = Expr.FieldFromNode(Right);
            const int Result = NewNode(nodeBINARY, Operator, 2);
            SetOperand(Result, 0, EmitField(LeftField));
            SetOperand(Result, 1, EmitField(RightField));
            return Result;
        }
        if (Right->Kind == enConst && Right->Data.isNull()) {
            if (Operator != canEQ && Operator != canNE)
                Fail(QStringLiteral("NULL dovoleno pouze s '=' a '<>'"));
            const int Result = NewNode(nodeUNARY, Operator == canEQ ? canISBLANK : canNOTBLANK, 1);
            SetOperand(Result, 0, EmitField(LeftField));
            return Result;
        }
        if (Right->Kind != enConst)
            Fail(QStringLiteral("Nesprávně sestavený výraz filtru"));
        const bool Text = isStringType(LeftField->dataType());
        QString Value = ConstantText(Right);
        if ((Operator == canEQ || Operator == canNE) && Text && !Value.isEmpty()) {
            const bool CaseInsensitive = Expr.FOptions.testFlag(foCaseInsensitive);
            int PartialLength = 0;
            if (!Expr.FOptions.testFlag(foNoPartialCompare) && Value.size() > 1 && Value.endsWith('*')) {
                Value.chop(1);
                PartialLength = int(Value.size());
            }
            if (CaseInsensitive || PartialLength > 0) {
                const int Result = NewNode(nodeCOMPARE, Operator, 4);
                SetOperand(Result, 0, CaseInsensitive ? 1 : 0);
                SetOperand(Result, 1, PartialLength);
                SetOperand(Result, 2, EmitField(LeftField));
                SetOperand(Result, 3, EmitText(Value));
                return Result;
            }
        }
        const int Result = NewNode(nodeBINARY, Operator, 2);
        SetOperand(Result, 0, EmitField(LeftField));
        SetOperand(Result, 1, EmitFieldConstant(LeftField, Right));
        return Result;
    }
};

QByteArray TBorlandFilterExpr::BuildFilterData(TExprNode* Root)
{
    Encoder E{*this, {}, {}};
    E.EmitExpression(Root);
    const qsizetype Total = kHeaderSize + E.Nodes.size() + E.Literals.size();
    // Every offset and the size are 16-bit words: a larger filter cannot be written.
    if (Total > 0xFFFF)
        Fail(QStringLiteral("Výraz filtru je příliš dlouhý"));
    QByteArray Data(kHeaderSize, 0);
    PutWord(Data, 0, 2);
    PutWord(Data, 2, int(Total));
    PutWord(Data, 4, 0xFFFF);
    PutWord(Data, 6, kHeaderSize);
    PutWord(Data, 8, kHeaderSize + int(E.Nodes.size()));
    Data += E.Nodes;
    Data += E.Literals;
    return Data;
}
