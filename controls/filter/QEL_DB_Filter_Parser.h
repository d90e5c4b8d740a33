#pragma once
// The filter expression parser of the saved user filters and the filter editor:
//
//   ~Cena~ > 5 AND NOT (NAZEV = 'A*')
//
// TQELExprParser reads the text, builds a tree of expression nodes (Root) and, while doing
// so, checks the expression against the fields of a dataset and encodes it in the old engine's
// filter format (FilterData):
//
//   header   10 bytes: version 2, total size, node count 0xFFFF, node area start 10,
//            literal area start 10 + node area size (16-bit words, little-endian)
//   nodes    each a 4-byte class and a 4-byte operator, then its 16-bit operand words;
//            written in the order they are made, a parent before its operands; an operand
//            that is a node holds its offset in the node area, one that is a literal its
//            offset in the literal area
//   literals field names (Windows-1250, NUL-terminated) and constant values
//
// Field nodes are (field number, name offset), constant nodes (type, size, value offset),
// partial and case-insensitive text compares (flag, partial length, field, text).
//
// Grammar (keywords in any letter case):
//   or-expr   := and-expr { OR and-expr }
//   and-expr  := not-expr { AND not-expr }
//   not-expr  := [NOT] relation
//   relation  := primary [ (= | <> | > | < | >= | <=) primary ]
//   primary   := NULL | True | False | symbol | [name] | 'text' | number | ( or-expr )
// A symbol between "~" characters is a display label and may hold blanks. Czech letters may
// continue a symbol when the locale is Czech; elsewhere they may only begin one. On a far-east
// locale (Japanese, Chinese, Korean) there are no labels: a symbol runs over letters, digits,
// "_", "~" and the locale's own characters (half-width katakana only on a Japanese one).
//
// Every error is an EDatabaseError with the parser's Czech message; no partial tree is left.

#include "foundation/QEL_DB_Tables_Params.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class DataSet;
class Field;

// Operator codes of the old engine's filters.
enum TCANOperator {
    canNOTDEFINED = 0,
    canISBLANK = 1,
    canNOTBLANK = 2,
    canEQ = 3,
    canNE = 4,
    canGT = 5,
    canLT = 6,
    canGE = 7,
    canLE = 8,
    canNOT = 9,
    canAND = 10,
    canOR = 11,
    canTUPLE2 = 12,
    canFIELD2 = 13,
    canCONST2 = 14,
};

// Node classes of the encoded filter.
enum TCANNodeClass {
    nodeNULL = 0,
    nodeUNARY = 1,
    nodeBINARY = 2,
    nodeCOMPARE = 3,
    nodeFIELD = 4,
    nodeCONST = 5,
};

enum TExprNodeKind { enField = 0, enConst = 1, enOperator = 2 };

// One node of the expression tree.
struct TExprNode {
    TExprNode* Next = nullptr;   // the node made before it by the same builder
    TExprNodeKind Kind = enConst;
    int Operator = canNOTDEFINED;   // operator nodes only
    // Field: its name as written ("~" included). Constant: Null (invalid), the integer 1 or 0
    // of the true and false words, or the text of a string or number literal.
    QVariant Data;
    TExprNode* Left = nullptr;
    TExprNode* Right = nullptr;
};

// Builds the nodes of one expression and encodes them.
class TBorlandFilterExpr {
public:
    TBorlandFilterExpr(DataSet* DataSet, TFilterOptions Options);
    virtual ~TBorlandFilterExpr();
    TBorlandFilterExpr(const TBorlandFilterExpr&) = delete;
    TBorlandFilterExpr& operator=(const TBorlandFilterExpr&) = delete;

    TExprNode* NewNode(TExprNodeKind Kind, int Operator, const QVariant& Data, TExprNode* Left, TExprNode* Right);
    // The encoded filter of the tree under Root.
    QByteArray BuildFilterData(TExprNode* Root);
    // The field an operand names.
    virtual Field* FieldFromNode(TExprNode* Node);

    DataSet* GetDataSet() const { return FDataSet; }

protected:
    DataSet* FDataSet;
    TFilterOptions FOptions;

private:
    struct Encoder;

    TExprNode* FNodes = nullptr;   // the last node made
    std::vector<std::unique_ptr<TExprNode>> FOwned;
};

// Looks fields up by name or, with ByLabel, by the display label of a visible field.
class TQELFilterExpr : public TBorlandFilterExpr {
public:
    using TBorlandFilterExpr::TBorlandFilterExpr;
    bool ByLabel = false;
    Field* FieldFromNode(TExprNode* Node) override;
    // The field of an operand written as Written ("~" marks removed): with ByLabel the first
    // visible field of that display label, else the field of that name. Only a data field
    // may be used: a missing label, a calculated and a lookup field are refused
    // (EDatabaseError "Pole '...' nelze použít ve výrazu filtru").
    static Field* FieldOf(DataSet* DataSet, const QString& Written, bool ByLabel);
};

enum TExprToken {
    etEnd,
    etSymbol,
    etName,
    etLiteral,
    etLParen,
    etRParen,
    etEQ,
    etNE,
    etGE,
    etLE,
    etGT,
    etLT,
};

// Grammar and node building; the scanner is the derived class's.
class TBorlandExprParser {
public:
    virtual ~TBorlandExprParser();
    TBorlandExprParser(const TBorlandExprParser&) = delete;
    TBorlandExprParser& operator=(const TBorlandExprParser&) = delete;

    const QByteArray& FilterData() const { return FFilterData; }
    int DataSize() const { return int(FFilterData.size()); }

protected:
    TBorlandExprParser(std::unique_ptr<TBorlandFilterExpr> FilterExpr, const QString& Text);
    // Reads the first token, the whole expression and encodes it; returns the root.
    TExprNode* Parse();
    virtual void NextToken() = 0;

    TExprNode* ParseOr();
    TExprNode* ParseAnd();
    TExprNode* ParseNot();
    TExprNode* ParseRelation();
    TExprNode* ParsePrimary();
    // The current token's source text in quotes, "nic" at the end.
    QString TokenText() const;
    bool TokenIsSymbol(const char* Word) const;

    std::unique_ptr<TBorlandFilterExpr> FFilterExpr;
    QString FText;
    int FPosition = 0;
    int FTokenStart = 0;
    QString FTokenString;
    QString FTrueWord;
    QString FFalseWord;
    TExprToken FToken = etEnd;
    QByteArray FFilterData;
};

class TQELExprParser : public TBorlandExprParser {
public:
    TQELExprParser(DataSet* DataSet, bool ByLabel, TFilterOptions Options, const QString& Text);

    // The tree of the text; lives as long as the parser.
    TExprNode* Root() const { return FRoot; }

protected:
    void NextToken() override;

private:
    TExprNode* FRoot = nullptr;
};
