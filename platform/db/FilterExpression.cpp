#include "platform/db/FilterExpression.h"

#include "platform/Exception.h"
#include "platform/db/Field.h"

#include <QPartialOrdering>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------
// Tokens

struct Token {
    enum Kind { End, Word, Name, String, Number, Symbol } kind = End;
    QString text;          // the word, the name, the string's value, the number, the symbol
    bool adjacent = false; // no blank before it
};

class Failure {
public:
    explicit Failure(QString detail) : detail(std::move(detail)) {}
    QString detail;
};

QVector<Token> tokenize(const QString& s)
{
    QVector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool blank = true;
    auto push = [&](Token::Kind kind, const QString& text) {
        out.append({kind, text, !blank});
        blank = false;
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            blank = true;
            ++i;
        } else if (c == u'\'') {
            QString value;
            ++i;
            for (;;) {
                if (i >= n)
                    throw Failure(QStringLiteral("neukončený text"));
                if (s.at(i) == u'\'') {
                    if (i + 1 < n && s.at(i + 1) == u'\'') {
                        value += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s.at(i++);
            }
            push(Token::String, value);
        } else if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            QString value;
            ++i;
            for (;;) {
                if (i >= n)
                    throw Failure(QStringLiteral("neukončený název položky"));
                if (s.at(i) == close) {
                    if (close == u'"' && i + 1 < n && s.at(i + 1) == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s.at(i++);
            }
            push(Token::Name, value);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s.at(i + 1).isDigit())) {
            const qsizetype start = i;
            while (i < n && s.at(i).isDigit())
                ++i;
            if (i + 1 < n && s.at(i) == u'.' && s.at(i + 1).isDigit()) {
                ++i;
                while (i < n && s.at(i).isDigit())
                    ++i;
            }
            push(Token::Number, s.mid(start, i - start));
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            const qsizetype start = i;
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == u'_' || s.at(i) == u'$'))
                ++i;
            push(Token::Word, s.mid(start, i - start));
        } else {
            static const char* const twoChar[] = {"<>", "<=", ">=", "!="};
            QString symbol(c);
            for (const char* t : twoChar)
                if (s.mid(i, 2) == QLatin1String(t))
                    symbol = QLatin1String(t);
            if (!QStringLiteral("()=<>,-").contains(symbol.at(0)) && symbol != QLatin1String("!="))
                throw Failure(QStringLiteral("neočekávaný znak '%1'").arg(symbol));
            i += symbol.size();
            push(Token::Symbol, symbol);
        }
    }
    out.append({Token::End, {}, false});
    return out;
}

// ---------------------------------------------------------------------------------------
// Expression tree

// How deep conditions may nest (parentheses, NOT, UPPER and LOWER). The parser and the SQL
// writer descend one level per nesting; the limit keeps a hostile text off the end of the stack.
constexpr int maxNesting = 200;

struct Node {
    enum Kind { Field, Const, Upper, Lower, Compare, And, Or, Not, IsNull, Like, In } kind;
    QString text;   // field name; comparison operator
    QVariant value; // constant (invalid: NULL)
    bool negated = false;
    std::vector<std::unique_ptr<Node>> args;   // And, Or: every term of the chain

    explicit Node(Kind k) : kind(k) {}
    ~Node()
    {
        // Taken apart level by level, so that freeing a deep tree needs no deep recursion.
        std::vector<std::unique_ptr<Node>> pending = std::move(args);
        while (!pending.empty()) {
            std::unique_ptr<Node> node = std::move(pending.back());
            pending.pop_back();
            for (std::unique_ptr<Node>& child : node->args)
                pending.push_back(std::move(child));
            node->args.clear();
        }
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    bool isOperand() const { return kind == Field || kind == Const || kind == Upper || kind == Lower; }
};
using NodePtr = std::unique_ptr<Node>;

bool isKeyword(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isSymbol(const Token& t, const char* symbol)
{
    return t.kind == Token::Symbol && t.text == QLatin1String(symbol);
}

class Parser {
public:
    explicit Parser(const QString& text) : tokens_(tokenize(text)) {}

    NodePtr parse()
    {
        NodePtr root = orTerm();
        if (peek().kind != Token::End)
            unexpected();
        if (root->isOperand() && !(root->kind == Node::Field))
            throw Failure(QStringLiteral("výraz není podmínka"));
        return root;
    }

private:
    const Token& peek(int ahead = 0) const { return tokens_[std::min<qsizetype>(pos_ + ahead, tokens_.size() - 1)]; }
    const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    [[noreturn]] void unexpected() const
    {
        const Token& t = peek();
        if (t.kind == Token::End)
            throw Failure(QStringLiteral("neočekávaný konec výrazu"));
        throw Failure(QStringLiteral("neočekávané '%1'").arg(t.kind == Token::String ? QLatin1Char('\'') + t.text + QLatin1Char('\'') : t.text));
    }

    void expectSymbol(const char* symbol)
    {
        if (!isSymbol(peek(), symbol))
            unexpected();
        take();
    }

    NodePtr binary(Node::Kind kind, NodePtr left, NodePtr right)
    {
        auto node = std::make_unique<Node>(kind);
        node->args.push_back(std::move(left));
        node->args.push_back(std::move(right));
        return node;
    }

    // A chain of terms joined by `word` is one node holding them all: however long, it adds
    // one level to the tree.
    template <typename Term>
    NodePtr chain(Node::Kind kind, const char* word, Term term)
    {
        NodePtr first = (this->*term)();
        if (!isKeyword(peek(), word))
            return first;
        auto node = std::make_unique<Node>(kind);
        node->args.push_back(std::move(first));
        while (isKeyword(peek(), word)) {
            take();
            node->args.push_back((this->*term)());
        }
        return node;
    }

    NodePtr orTerm() { return chain(Node::Or, "or", &Parser::andTerm); }
    NodePtr andTerm() { return chain(Node::And, "and", &Parser::notTerm); }

    // Every nested condition (in parentheses, after NOT, inside UPPER or LOWER) is parsed
    // through here.
    NodePtr notTerm()
    {
        struct Level {
            int& depth;
            explicit Level(int& d) : depth(d)
            {
                if (++depth > maxNesting)
                    throw Failure(QStringLiteral("podmínky jsou vnořeny hlouběji než do %1 úrovní").arg(maxNesting));
            }
            ~Level() { --depth; }
        } level(depth_);
        if (isKeyword(peek(), "not")) {
            take();
            auto node = std::make_unique<Node>(Node::Not);
            node->args.push_back(notTerm());
            return node;
        }
        return predicate();
    }

    NodePtr predicate()
    {
        NodePtr left = operand(false);
        const Token& t = peek();
        static const char* const compares[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        for (const char* op : compares) {
            if (isSymbol(t, op)) {
                take();
                NodePtr node = binary(Node::Compare, requireOperand(std::move(left)), requireOperand(operand(false)));
                node->text = QLatin1String(op) == QLatin1String("!=") ? QStringLiteral("<>") : QString::fromLatin1(op);
                return node;
            }
        }
        if (isKeyword(t, "is")) {
            take();
            auto node = std::make_unique<Node>(Node::IsNull);
            if (isKeyword(peek(), "not")) {
                take();
                node->negated = true;
            }
            if (!isKeyword(peek(), "null"))
                unexpected();
            take();
            node->args.push_back(requireOperand(std::move(left)));
            return node;
        }
        bool negated = false;
        if (isKeyword(t, "not") && (isKeyword(peek(1), "like") || isKeyword(peek(1), "in"))) {
            take();
            negated = true;
        }
        if (isKeyword(peek(), "like")) {
            take();
            NodePtr node = binary(Node::Like, requireOperand(std::move(left)), requireOperand(operand(false)));
            node->negated = negated;
            return node;
        }
        if (isKeyword(peek(), "in")) {
            take();
            auto node = std::make_unique<Node>(Node::In);
            node->negated = negated;
            node->args.push_back(requireOperand(std::move(left)));
            expectSymbol("(");
            for (;;) {
                node->args.push_back(requireOperand(operand(true)));
                if (!isSymbol(peek(), ","))
                    break;
                take();
            }
            expectSymbol(")");
            return node;
        }
        return left;
    }

    NodePtr requireOperand(NodePtr node)
    {
        if (!node->isOperand())
            throw Failure(QStringLiteral("podmínka stojí na místě hodnoty"));
        return node;
    }

    static NodePtr constant(const QVariant& value)
    {
        auto node = std::make_unique<Node>(Node::Const);
        node->value = value;
        return node;
    }

    NodePtr number(bool negative, bool inList)
    {
        QString text = take().text;
        // A decimal comma written without blanks ("2,5"); in a list the comma separates.
        if (!inList && isSymbol(peek(), ",") && peek().adjacent && peek(1).kind == Token::Number && peek(1).adjacent
            && !text.contains(u'.')) {
            take();
            text += u'.' + take().text;
        }
        if (negative)
            text.prepend(u'-');
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        if (ok)
            return constant(n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(n));
        const double d = text.toDouble(&ok);
        if (!ok)
            throw Failure(QStringLiteral("'%1' není číslo").arg(text));
        return constant(d);
    }

    NodePtr operand(bool inList)
    {
        const Token& t = peek();
        switch (t.kind) {
        case Token::String:
            return constant(take().text);
        case Token::Number:
            return number(false, inList);
        case Token::Name: {
            auto node = std::make_unique<Node>(Node::Field);
            node->text = take().text;
            return node;
        }
        case Token::Symbol:
            if (isSymbol(t, "-") && peek(1).kind == Token::Number) {
                take();
                return number(true, inList);
            }
            if (isSymbol(t, "(")) {
                take();
                NodePtr inner = orTerm();
                expectSymbol(")");
                return inner;
            }
            unexpected();
        case Token::Word: {
            if (isKeyword(t, "null")) {
                take();
                return constant(QVariant());
            }
            if (isKeyword(t, "true") || isKeyword(t, "false")) {
                const bool value = isKeyword(take(), "true");
                return constant(value);
            }
            if ((isKeyword(t, "upper") || isKeyword(t, "lower")) && isSymbol(peek(1), "(")) {
                auto node = std::make_unique<Node>(isKeyword(t, "upper") ? Node::Upper : Node::Lower);
                take();
                take();
                node->args.push_back(requireOperand(orTerm()));
                expectSymbol(")");
                return node;
            }
            static const char* const reserved[] = {"and", "or", "not", "is", "like", "in"};
            for (const char* word : reserved)
                if (isKeyword(t, word))
                    unexpected();
            auto node = std::make_unique<Node>(Node::Field);
            node->text = take().text;
            return node;
        }
        case Token::End:
            unexpected();
        }
        unexpected();
    }

    QVector<Token> tokens_;
    qsizetype pos_ = 0;
    int depth_ = 0;
};

// ---------------------------------------------------------------------------------------
// SQL

class Renderer {
public:
    Renderer(const FieldDefs& fields, int options, SqlDialect dialect, const std::function<QString(const QString&)>& quote,
             const QStringList& notColumns)
        : fields_(fields), options_(options), dialect_(dialect), quote_(quote), notColumns_(notColumns)
    {
    }

    QString condition(const Node& n)
    {
        switch (n.kind) {
        case Node::And:
        case Node::Or: {
            // One after the other: the "?" values go in the order of the text.
            QStringList terms;
            terms.reserve(qsizetype(n.args.size()));
            for (const NodePtr& term : n.args)
                terms.append(condition(*term));
            return chainSql(terms, 0, terms.size(), n.kind == Node::And ? QStringLiteral(" and ") : QStringLiteral(" or "));
        }
        case Node::Not:
            return QStringLiteral("not (") + condition(*n.args[0]) + QLatin1Char(')');
        case Node::Compare:
            return compare(n);
        case Node::IsNull: {
            const Value v = operand(*n.args[0]);
            if (v.isConst)
                return truth(v.value.isNull() != n.negated);
            return v.sql + (n.negated ? QLatin1String(" is not null") : QLatin1String(" is null"));
        }
        case Node::Like:
            return like(n);
        case Node::In:
            return in(n);
        case Node::Field: {
            const FieldDef& def = field(n.text);
            if (def.type != ftBoolean)
                throw Failure(QStringLiteral("položka '%1' není podmínka").arg(def.name));
            params_.append(true);
            return quote_(def.name) + QStringLiteral(" = ?");
        }
        default:
            throw Failure(QStringLiteral("výraz není podmínka"));
        }
    }

    QVector<QVariant> params_;

private:
    // An operand: a field (or a text function of one) rendered as SQL, or a constant.
    struct Value {
        bool isConst = false;
        QVariant value;
        QString sql;
        const FieldDef* def = nullptr;   // the field behind it
        bool textFunction = false;       // upper()/lower() of a field: a text
        bool upper = false;              // already upper-cased

        bool isText() const { return textFunction || (def && (isStringType(def->type) || def->type == ftMemo || def->type == ftFmtMemo)); }
    };

    const FieldDef& field(const QString& name) const
    {
        for (const FieldDef& f : fields_)
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                return f;
        if (notColumns_.contains(name, Qt::CaseInsensitive))
            throw Failure(QStringLiteral("pole '%1' není sloupcem databáze a nelze jej použít ve filtru").arg(name));
        throw Failure(QStringLiteral("položka '%1' nebyla nalezena").arg(name));
    }

    Value operand(const Node& n)
    {
        Value v;
        switch (n.kind) {
        case Node::Const:
            v.isConst = true;
            v.value = n.value;
            return v;
        case Node::Field:
            v.def = &field(n.text);
            v.sql = quote_(v.def->name);
            return v;
        case Node::Upper:
        case Node::Lower: {
            Value inner = operand(*n.args[0]);
            const bool up = n.kind == Node::Upper;
            if (inner.isConst) {
                if (!inner.value.isNull())
                    inner.value = up ? inner.value.toString().toUpper() : inner.value.toString().toLower();
                return inner;
            }
            inner.sql = (up ? QLatin1String("upper(") : QLatin1String("lower(")) + inner.sql + QLatin1Char(')');
            inner.textFunction = true;
            inner.upper = up;
            return inner;
        }
        default:
            throw Failure(QStringLiteral("podmínka stojí na místě hodnoty"));
        }
    }

    // Terms [from, to) of a chain, halved in parentheses: however long the chain, the engine
    // that parses the SQL descends only as deep as the number of halvings.
    static QString chainSql(const QStringList& terms, qsizetype from, qsizetype to, const QString& op)
    {
        if (to - from == 1)
            return terms.at(from);
        const qsizetype middle = from + (to - from) / 2;
        return QLatin1Char('(') + chainSql(terms, from, middle, op) + op + chainSql(terms, middle, to, op) + QLatin1Char(')');
    }

    static QString truth(bool value) { return value ? QStringLiteral("1=1") : QStringLiteral("1=0"); }

    static QString mirror(const QString& op)
    {
        if (op == QLatin1String("<"))
            return QStringLiteral(">");
        if (op == QLatin1String(">"))
            return QStringLiteral("<");
        if (op == QLatin1String("<="))
            return QStringLiteral(">=");
        if (op == QLatin1String(">="))
            return QStringLiteral("<=");
        return op;
    }

    bool caseInsensitive() const { return options_ & FilterCaseInsensitive; }

    // The constant in the type of the field it is compared with.
    QVariant typed(const Value& target, const QVariant& value) const
    {
        if (target.textFunction || !target.def) {
            QString text = value.toString();
            // Against upper() or lower() of a text field as against the field: a text longer
            // than the field is cut to its size (the engine refuses a longer parameter).
            if (target.def && isStringType(target.def->type) && target.def->size > 0 && text.size() > target.def->size)
                text.truncate(target.def->size);
            return text;
        }
        // A fraction compared with a whole-number field keeps its fraction.
        if (value.typeId() == QMetaType::Double && value.toDouble() != std::floor(value.toDouble())) {
            switch (target.def->type) {
            case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return value;
            default: break;
            }
        }
        try {
            return Field::convertValue(*target.def, value);
        } catch (const EDatabaseError& e) {
            throw Failure(e.message());
        }
    }

    QString textSide(const Value& v) const
    {
        return caseInsensitive() && !v.upper ? QStringLiteral("upper(") + v.sql + QLatin1Char(')') : v.sql;
    }

    static bool holds(const QVariant& v) { return v.isValid() && !v.isNull(); }

    QString compare(const Node& n)
    {
        Value left = operand(*n.args[0]);
        Value right = operand(*n.args[1]);
        QString op = n.text;
        if (left.isConst && right.isConst) {
            if (!holds(left.value) || !holds(right.value))
                return truth(false);
            const QPartialOrdering o = QVariant::compare(left.value, right.value);
            if (o == QPartialOrdering::Unordered)
                return truth(false);
            const bool lt = o == QPartialOrdering::Less, eq = o == QPartialOrdering::Equivalent;
            if (op == QLatin1String("="))
                return truth(eq);
            if (op == QLatin1String("<>"))
                return truth(!eq);
            if (op == QLatin1String("<"))
                return truth(lt);
            if (op == QLatin1String("<="))
                return truth(lt || eq);
            if (op == QLatin1String(">"))
                return truth(!lt && !eq);
            return truth(!lt);
        }
        if (left.isConst) {
            std::swap(left, right);
            op = mirror(op);
        }
        if (!right.isConst) {
            if (left.isText() && right.isText())
                return textSide(left) + QLatin1Char(' ') + op + QLatin1Char(' ') + textSide(right);
            return left.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql;
        }
        if (!holds(right.value)) {
            if (op == QLatin1String("="))
                return left.sql + QStringLiteral(" is null");
            if (op == QLatin1String("<>"))
                return left.sql + QStringLiteral(" is not null");
            throw Failure(QStringLiteral("NULL lze porovnat jen operátorem = nebo <>"));
        }
        if (left.isText() && right.value.typeId() == QMetaType::QString) {
            QString text = right.value.toString();
            if (caseInsensitive())
                text = text.toUpper();
            const QString side = textSide(left);
            // A lone "*" is the text "*" itself.
            if ((op == QLatin1String("=") || op == QLatin1String("<>")) && !(options_ & FilterNoPartialCompare)
                && text.size() > 1 && text.endsWith(u'*')) {
                text.chop(1);
                params_.append(text);
                QString prefix = dialect_ == SqlDialect::Firebird
                                     ? side + QStringLiteral(" starting with ?")
                                     : QStringLiteral("substr(%1, 1, %2) = ?").arg(side).arg(text.size());
                return op == QLatin1String("=") ? prefix : QStringLiteral("not (") + prefix + QLatin1Char(')');
            }
            QVariant value = typed(left, text);
            if (!holds(value)) {
                // An empty text is what a blank text field holds.
                if (op == QLatin1String("="))
                    return left.sql + QStringLiteral(" is null");
                if (op == QLatin1String("<>"))
                    return left.sql + QStringLiteral(" is not null");
                value = text;
            }
            params_.append(value);
            return side + QLatin1Char(' ') + op + QStringLiteral(" ?");
        }
        const QVariant value = typed(left, right.value);
        params_.append(value);
        return left.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + mark(left, value);
    }

    // A "?" mark; Firebird types it by the field, so a fraction for a whole-number field is
    // marked as a double.
    QString mark(const Value& target, const QVariant& value) const
    {
        if (dialect_ == SqlDialect::Firebird && value.typeId() == QMetaType::Double && target.def
            && target.def->type != ftFloat && target.def->type != ftCurrency && target.def->type != ftBCD)
            return QStringLiteral("cast(? as double precision)");
        return QStringLiteral("?");
    }

    // A LIKE pattern ("%" any run, "_" one character) as an SQLite GLOB pattern, which, unlike
    // SQLite's LIKE, heeds letter case.
    static QString globPattern(const QString& like)
    {
        QString out;
        for (const QChar c : like) {
            if (c == u'%')
                out += u'*';
            else if (c == u'_')
                out += u'?';
            else if (c == u'*' || c == u'?' || c == u'[')
                out += u'[' + QString(c) + u']';
            else
                out += c;
        }
        return out;
    }

    QString like(const Node& n)
    {
        const Value left = operand(*n.args[0]);
        const Value right = operand(*n.args[1]);
        if (left.isConst || !right.isConst)
            throw Failure(QStringLiteral("LIKE porovnává položku se vzorem"));
        if (!holds(right.value))
            return truth(false);
        QString pattern = right.value.toString();
        if (caseInsensitive())
            pattern = pattern.toUpper();
        const QString side = textSide(left);
        QString sql;
        if (dialect_ == SqlDialect::Firebird) {
            sql = side + QStringLiteral(" like ?");
            params_.append(pattern);
        } else {
            sql = side + QStringLiteral(" glob ?");
            params_.append(globPattern(pattern));
        }
        return n.negated ? QStringLiteral("not (") + sql + QLatin1Char(')') : sql;
    }

    QString in(const Node& n)
    {
        const Value left = operand(*n.args[0]);
        if (left.isConst)
            throw Failure(QStringLiteral("IN porovnává položku se seznamem hodnot"));
        QStringList marks;
        for (size_t i = 1; i < n.args.size(); ++i) {
            const Value v = operand(*n.args[i]);
            if (!v.isConst)
                throw Failure(QStringLiteral("seznam IN obsahuje jen hodnoty"));
            if (!holds(v.value))
                continue;
            QVariant value = v.value;
            if (left.isText() && caseInsensitive())
                value = value.toString().toUpper();
            params_.append(typed(left, value));
            marks.append(QStringLiteral("?"));
        }
        if (marks.isEmpty())
            return truth(n.negated);
        const QString sql = (left.isText() ? textSide(left) : left.sql) + QStringLiteral(" in (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        return n.negated ? QStringLiteral("not (") + sql + QLatin1Char(')') : sql;
    }

    const FieldDefs& fields_;
    int options_;
    SqlDialect dialect_;
    const std::function<QString(const QString&)>& quote_;
    const QStringList& notColumns_;
};

[[noreturn]] void fail(const QString& text, const QString& detail)
{
    throw EDatabaseError(QStringLiteral("Chybná podmínka filtru \"%1\": %2").arg(text, detail));
}

} // namespace

SqlCondition filterToSql(const QString& text, const FieldDefs& fields, int options, SqlDialect dialect,
                         const std::function<QString(const QString&)>& quoteColumn, const QStringList& notColumns)
{
    SqlCondition out;
    if (text.trimmed().isEmpty())
        return out;
    try {
        const NodePtr root = Parser(text).parse();
        Renderer r(fields, options, dialect, quoteColumn, notColumns);
        out.sql = r.condition(*root);
        out.params = r.params_;
    } catch (const Failure& f) {
        fail(text, f.detail);
    }
    return out;
}

void checkFilterSyntax(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    try {
        Parser(text).parse();
    } catch (const Failure& f) {
        fail(text, f.detail);
    }
}
