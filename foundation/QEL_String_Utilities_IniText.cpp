#include "foundation/QEL_String_Utilities_IniText.h"

#include "foundation/QEL_String_Utilities.h"
#include "platform/Exception.h"
#include "platform/text/CodePage.h"

#include <QFileDevice>
#include <QIODevice>
#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

QString deviceName(const QIODevice& device)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(&device))
        return file->fileName();
    return QStringLiteral("stream");
}

// The item text without its header line.
QString sectionBody(const QString& item)
{
    return item.mid(SkipLineBreak(item, FindLineEnd(item, 0)));
}

// The name of a section item: between the leading "[" and the first "]" of its header line.
QString sectionName(const QString& item)
{
    const int lineEnd = FindLineEnd(item, 0);
    const int start = item.startsWith(u'[') ? 1 : 0;
    int end = static_cast<int>(item.indexOf(u']', start));
    if (end < 0 || end > lineEnd)
        end = lineEnd;
    return item.mid(start, end - start);
}

bool isComment(const QString& key)
{
    return !key.isEmpty() && (key.at(0) == u'#' || key.at(0) == u';');
}

// Reads the line at It.NextLine into Key/Value; false at the end of the text.
bool readLine(const QString& body, TInfValueRec& it)
{
    if (it.NextLine >= body.size())
        return false;
    const int end = FindLineEnd(body, it.NextLine);
    it.CurLine = it.NextLine;
    it.Value = body.mid(it.NextLine, end - it.NextLine);
    it.Key = CutHead(it.Value, QStringLiteral("="));
    it.NextLine = SkipLineBreak(body, end);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Line and key routines

int FindLineEnd(const QString& S, int P)
{
    const int n = static_cast<int>(S.size());
    while (P < n && !isLineBreak(S.at(P)))
        ++P;
    return P;
}

int SkipLineBreak(const QString& S, int P)
{
    if (P < S.size() && S.at(P) == u'\r')
        ++P;
    if (P < S.size() && S.at(P) == u'\n')
        ++P;
    return P;
}

int SkipBlanks(const QString& S, int P)
{
    while (P < S.size() && S.at(P).unicode() >= 1 && S.at(P).unicode() <= 32)
        ++P;
    return P;
}

int FindIniKey(const QString& S, int Start, int End, const QString& Key)
{
    if (Key.isEmpty())
        return -1;
    End = std::min(End, static_cast<int>(S.size()));
    const int len = static_cast<int>(Key.size());
    const QChar first = UpCaseChar(Key.at(0));
    int p = Start;
    while (p < End) {
        const int lineEnd = std::min(FindLineEnd(S, p), End);
        if (lineEnd - p >= len + 1 && UpCaseChar(S.at(p)) == first && S.at(p + len) == u'='
            && SameTextBuf(S.constData() + p, Key.constData(), len))
            return p + len + 1;
        const int next = SkipLineBreak(S, lineEnd);
        if (next == p)
            break;
        p = next;
    }
    return -1;
}

QString GetIniValue(const QString& Body, const QString& Key)
{
    if (Body.isEmpty())
        return {};
    const int v = FindIniKey(Body, 0, static_cast<int>(Body.size()), Key);
    if (v < 0)
        return {};
    return Body.mid(v, FindLineEnd(Body, v) - v);
}

void SetIniValue(QString& Body, const QString& Key, const QString& Value)
{
    const int v = FindIniKey(Body, 0, static_cast<int>(Body.size()), Key);
    if (v >= 0) {
        const int e = FindLineEnd(Body, v);
        Body.replace(v, e - v, Value);
        return;
    }
    if (Body.isEmpty()) {
        Body = Key + u'=' + Value + kCrLf;
        return;
    }
    qsizetype n = Body.size();
    while (n > 0) {
        const QChar c = Body.at(n - 1);
        if (c != u'\t' && c != u'\n' && c != u'\r' && c != u' ')
            break;
        --n;
    }
    Body.truncate(n);
    Body += kCrLf + Key + u'=' + Value + kCrLf;
}

void DeleteIniKey(QString& Body, const QString& Key)
{
    const int v = FindIniKey(Body, 0, static_cast<int>(Body.size()), Key);
    if (v < 0)
        return;
    const int lineStart = v - static_cast<int>(Key.size()) - 1;
    const int next = SkipLineBreak(Body, FindLineEnd(Body, v));
    Body.remove(lineStart, next - lineStart);
}

void WriteIniValue(QString& Body, const QString& Key, const QString& Value)
{
    if (!Value.isEmpty())
        SetIniValue(Body, Key, Value);
    else
        DeleteIniKey(Body, Key);
}

int FirstIniValue(const QString& Body, TInfValueRec& It)
{
    It = TInfValueRec();
    It.Text = Body;
    if (!readLine(Body, It))
        return -1;
    It.Key = TrimBlanks(It.Key);
    if ((It.Key.isEmpty() && It.Value.isEmpty()) || isComment(It.Key))
        return NextIniValue(Body, It);
    return 0;
}

int NextIniValue(const QString& Body, TInfValueRec& It)
{
    const bool sameText = Body.constData() == It.Text.constData() && Body.size() == It.Text.size();
    // The first entry's key was trimmed: its line may begin with blanks.
    const bool lineIntact = It.CurLine >= 0 && It.CurLine <= Body.size()
                            && (QStringView(Body).mid(It.CurLine).startsWith(It.Key)
                                || QStringView(Body).mid(SkipBlanks(Body, It.CurLine)).startsWith(It.Key));
    if (!sameText || !lineIntact) {
        // The text changed under the iteration: continue behind the current key's line.
        const int v = FindIniKey(Body, 0, static_cast<int>(Body.size()), It.Key);
        It.Text = Body;
        if (v < 0)
            return -1;
        It.CurLine = v - static_cast<int>(It.Key.size()) - 1;
        It.NextLine = SkipLineBreak(Body, FindLineEnd(Body, v));
    }
    while (readLine(Body, It)) {
        if (It.Key.isEmpty() && It.Value.isEmpty())
            continue;
        if (isComment(It.Key))
            continue;
        return 0;
    }
    return -1;
}

int SplitIniSections(const QString& Text, QStringList& List)
{
    QVector<int> headers;
    int p = 0;
    const int n = static_cast<int>(Text.size());
    while (p < n) {
        const int q = SkipBlanks(Text, p);
        if (q < n && Text.at(q) == u'[')
            headers.append(q);
        p = SkipLineBreak(Text, FindLineEnd(Text, q));
    }
    for (int i = 0; i < headers.size(); ++i) {
        const int end = i + 1 < headers.size() ? headers.at(i + 1) : n;
        List.append(Text.mid(headers.at(i), end - headers.at(i)));
    }
    return static_cast<int>(headers.size());
}

QString BracketSectionName(const QString& Name)
{
    const QString t = TrimBlanks(Name);
    if (t.isEmpty() || t.startsWith(u'['))
        return t;
    return u'[' + t + u']';
}

bool SameSectionName(const QString& A, const QString& B)
{
    if (A.isEmpty() || B.isEmpty())
        return A.isEmpty() && B.isEmpty();
    return CompareCollationText(BracketSectionName(A), BracketSectionName(B)) == 0;
}

// ---------------------------------------------------------------------------------------
// TFixedLineList

void TFixedLineList::grow()
{
    capacity_ = capacity_ == 0 ? 8 : capacity_ + capacity_ / 2;
    lines_.reserve(capacity_);
}

void TFixedLineList::Add(QStringView Line)
{
    if (Count() == capacity_)
        grow();
    lines_.append(Line);
}

void TFixedLineList::Insert(int Index, QStringView Line)
{
    if (Count() == capacity_)
        grow();
    lines_.insert(Index, Line);
}

void TFixedLineList::Clear()
{
    lines_ = {};
    capacity_ = 0;
}

int TFixedLineList::TextLength(bool WithBreaks) const
{
    int length = 0;
    for (const QStringView line : lines_)
        length += static_cast<int>(line.size());
    if (WithBreaks)
        length += 2 * Count();
    return length;
}

QString TFixedLineList::GetText(bool WithBreaks) const
{
    QString text;
    text.reserve(TextLength(WithBreaks));
    for (const QStringView line : lines_) {
        text += line;
        if (WithBreaks)
            text += kCrLf;
    }
    return text;
}

// ---------------------------------------------------------------------------------------
// TIniStringList

TIniStringList::TIniStringList() = default;
TIniStringList::~TIniStringList() = default;

void TIniStringList::Changed()
{
    Saved = false;
}

bool TIniStringList::insertSorted(const QString& text, int sequence)
{
    const auto it = std::lower_bound(items_.begin(), items_.end(), text, [](const Item& item, const QString& t) {
        return CompareCollationText(item.text, t) < 0;
    });
    if (it != items_.end() && CompareCollationText(it->text, text) == 0)
        return false;
    items_.insert(it, Item{text, sequence});
    Changed();
    return true;
}

void TIniStringList::deleteAt(int index)
{
    items_.removeAt(index);
    Changed();
}

void TIniStringList::sortItems()
{
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return CompareCollationText(a.text, b.text) < 0;
    });
    Changed();
}

void TIniStringList::Clear()
{
    if (items_.isEmpty())
        return;
    items_.clear();
    Changed();
}

int TIniStringList::IndexOfSection(const QString& Name) const
{
    const QString key = BracketSectionName(Name);
    if (key.isEmpty())
        return -1;
    const auto it = std::lower_bound(items_.begin(), items_.end(), key, [](const Item& item, const QString& k) {
        return CompareCollationText(item.text, k) < 0;
    });
    if (it == items_.end() || it->text.size() < key.size()
        || !SameTextBuf(it->text.constData(), key.constData(), static_cast<int>(key.size())))
        return -1;
    return static_cast<int>(it - items_.begin());
}

void TIniStringList::SelectSection(const QString& Name)
{
    if (SameSectionName(Name, CurrentSection))
        return;
    FlushSection(BodyModified);
    CurrentSection = Name;
    const int index = IndexOfSection(Name);
    if (index >= 0) {
        CurrentBody = sectionBody(items_.at(index).text);
        BodyIsNew = false;
    } else {
        CurrentBody.clear();
        BodyIsNew = true;
    }
}

void TIniStringList::FlushSection(bool WriteBack)
{
    const QString section = CurrentSection;
    const QString body = CurrentBody;
    CurrentSection.clear();
    CurrentBody.clear();
    BodyModified = false;
    BodyIsNew = false;
    if (WriteBack && !section.isEmpty())
        SetSectionBody(section, TrimBlanks(body));
}

QString TIniStringList::ReadString(const QString& Section, const QString& Key)
{
    SelectSection(Section);
    return GetIniValue(CurrentBody, Key);
}

void TIniStringList::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    SelectSection(Section);
    WriteIniValue(CurrentBody, Key, Value);
    BodyModified = true;
}

void TIniStringList::DeleteKey(const QString& Section, const QString& Key)
{
    SelectSection(Section);
    DeleteIniKey(CurrentBody, Key);
    BodyModified = true;
}

QString TIniStringList::ReadSectionBody(const QString& Section)
{
    FlushSection(BodyModified);
    const int index = IndexOfSection(Section);
    return index < 0 ? QString() : sectionBody(items_.at(index).text);
}

void TIniStringList::SetSectionBody(const QString& Section, const QString& Body)
{
    FlushSection(BodyModified);
    const int index = IndexOfSection(Section);
    if (index < 0) {
        AddSection(Section, Body);
        return;
    }
    const int sequence = items_.at(index).sequence;
    deleteAt(index);
    insertSorted(BracketSectionName(Section) + kCrLf + Body, sequence);
}

void TIniStringList::AddSection(const QString& Section, const QString& Body)
{
    insertSorted(BracketSectionName(Section) + kCrLf + Body, Count());
}

void TIniStringList::EraseSection(const QString& Section)
{
    FlushSection(BodyModified && !SameSectionName(CurrentSection, Section));
    const int index = IndexOfSection(Section);
    if (index < 0)
        return;
    const int erased = items_.at(index).sequence;
    deleteAt(index);
    for (Item& item : items_)
        if (item.sequence >= erased)
            --item.sequence;
}

QVector<int> TIniStringList::appearanceOrder() const
{
    QVector<int> order(items_.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return items_.at(a).sequence < items_.at(b).sequence; });
    return order;
}

void TIniStringList::ReadSections(QStringList& Names, bool InAppearanceOrder)
{
    if (BodyIsNew && BodyModified)
        FlushSection(true);
    if (InAppearanceOrder) {
        for (const int i : appearanceOrder())
            Names.append(sectionName(items_.at(i).text));
    } else {
        for (const Item& item : items_)
            Names.append(sectionName(item.text));
    }
}

void TIniStringList::SetIniText(const QString& Text)
{
    FlushSection(false);
    items_.clear();
    QStringList sections;
    SplitIniSections(Text, sections);
    for (int i = 0; i < sections.size(); ++i)
        items_.append(Item{sections.at(i), i});
    sortItems();
    Saved = true;
}

QString TIniStringList::joinedText()
{
    FlushSection(BodyModified);
    QStringList trimmed;
    trimmed.reserve(items_.size());
    for (const int i : appearanceOrder())
        trimmed.append(TrimBlanks(items_.at(i).text));
    TFixedLineList lines;
    for (const QString& section : std::as_const(trimmed)) {
        lines.Add(section);
        lines.Add(QStringView());
    }
    QString text = lines.GetText(true);
    text.chop(2);   // the very last CR LF
    return text;
}

QString TIniStringList::GetIniText()
{
    QString text = joinedText();
    Saved = true;
    return text;
}

bool TIniStringList::IsSaved()
{
    FlushSection(BodyModified);
    return Saved;
}

void TIniStringList::LoadFromStream(QIODevice& Stream)
{
    FlushSection(false);
    items_.clear();
    if (!Stream.isReadable())
        throw EInOutError(QStringLiteral("%1: %2").arg(deviceName(Stream), Stream.errorString()));
    const QString text = CodePage::windows1250().decode(Stream.readAll());

    QStringList preamble;        // lines before the first header
    QStringList current;         // lines of the section being collected
    bool inSection = false;
    int sequence = 0;
    auto addCurrent = [&]() {
        if (inSection) {
            items_.append(Item{TrimRightBlanks(current.join(kCrLf)), sequence++});
            current.clear();
        }
    };
    int p = 0;
    const int n = static_cast<int>(text.size());
    while (p < n) {
        const int end = FindLineEnd(text, p);
        const QString line = text.mid(p, end - p);
        p = SkipLineBreak(text, end);
        const QString lead = TrimLeftBlanks(line);
        if (lead.startsWith(u'[')) {
            addCurrent();
            inSection = true;
            current.append(lead);
        } else if (inSection) {
            current.append(line);
        } else if (!line.isEmpty()) {
            preamble.append(line);
        }
    }
    addCurrent();
    // A text without any header is kept whole, as one item.
    if (sequence == 0 && !preamble.isEmpty())
        items_.append(Item{TrimRightBlanks(preamble.join(kCrLf)), 0});
    sortItems();
    Saved = true;
}

void TIniStringList::SaveToStream(QIODevice& Stream)
{
    const QByteArray bytes = CodePage::windows1250().encode(joinedText());
    if (Stream.write(bytes) != bytes.size())
        throw EInOutError(QStringLiteral("%1: %2").arg(deviceName(Stream), Stream.errorString()));
    Saved = true;
}

void TIniStringList::Assign(const TIniStringList& Source)
{
    if (&Source == this)
        return;
    FlushSection(false);
    items_ = Source.items_;
    sortItems();
    if (Source.BodyModified && !Source.CurrentSection.isEmpty())
        SetSectionBody(Source.CurrentSection, TrimBlanks(Source.CurrentBody));
}
