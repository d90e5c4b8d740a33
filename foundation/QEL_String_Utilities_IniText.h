#pragma once
// Ini texts in memory: line and key routines over a section text, and TIniStringList, which
// holds the sections of an ini text and offers ini-file style access without a file.
//
// Format: a line whose first character after leading blanks (codes 1..32) is "[" starts a
// section named by the text between that "[" and the first "]" (the rest of the line when it
// has no "]"). Inside a section a key line is 'Key=Value' with the key at the start of the
// line directly followed by "=" (matched case-insensitively). Keys beginning with "#" or ";"
// are comments. Lines are written with CR LF; when read, CR, LF or CR LF ends a line.
//
// Positions in this file are 0-based indexes into the QString; "no result" is -1.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

class QIODevice;

// ---------------------------------------------------------------------------------------
// Line and key routines

// Index of the first CR or LF at or after P; the length of S when there is none.
int FindLineEnd(const QString& S, int P);
// P moved past one CR and then one LF, where present.
int SkipLineBreak(const QString& S, int P);
// P moved past all characters with codes 1..32.
int SkipBlanks(const QString& S, int P);
// Index of the value of the first line between Start and End that begins with Key followed by
// "=" (case-insensitive); -1 when none or when Key is empty.
int FindIniKey(const QString& S, int Start, int End, const QString& Key);

// The value of Key up to the end of its line; empty when Body is empty or Key is absent.
QString GetIniValue(const QString& Body, const QString& Key);
// Replaces the value of Key, or appends the line 'Key=Value' (after cutting trailing blanks,
// tabs and line breaks from Body).
void SetIniValue(QString& Body, const QString& Key, const QString& Value);
// Removes the first line of Key with its line break; nothing when it is absent.
void DeleteIniKey(QString& Body, const QString& Key);
// SetIniValue for a non-empty Value, else DeleteIniKey.
void WriteIniValue(QString& Body, const QString& Key, const QString& Value);

// Iteration state over the key lines of a section text.
struct TInfValueRec {
    QString Key;
    QString Value;
    QString Text;       // the section text being iterated (shares the caller's data)
    int NextLine = 0;   // index of the next line
    int CurLine = -1;   // index of the current line
};

// 0 when an entry was found, -1 at the end. Comment lines and empty lines are skipped. The
// first entry's Key is trimmed; NextIniValue leaves it as written before "=". A line without
// "=" gives the whole line as Key and an empty Value. When Body changed since the last call
// NextIniValue finds the current Key again and continues behind its line.
int FirstIniValue(const QString& Body, TInfValueRec& It);
int NextIniValue(const QString& Body, TInfValueRec& It);

// Appends to List one item per section of Text (from its "[" to just before the next
// header's "["; the last to the end), unchanged; text before the first header is dropped.
// Returns the number of sections added.
int SplitIniSections(const QString& Text, QStringList& List);
// Name trimmed and put in brackets unless it begins with "[" (an empty name stays empty).
QString BracketSectionName(const QString& Name);
// Both empty: true; one empty: false; else the bracketed names compared case-insensitively.
bool SameSectionName(const QString& A, const QString& B);

// ---------------------------------------------------------------------------------------
// TFixedLineList: text slices collected to build one text in one allocation. It does not own
// the characters: the texts the slices point into must outlive it.

class TFixedLineList {
public:
    TFixedLineList() = default;
    ~TFixedLineList() = default;

    void Add(QStringView Line);
    void Insert(int Index, QStringView Line);
    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    int Capacity() const { return capacity_; }
    QStringView Line(int Index) const { return lines_.at(Index); }

    // Summed lengths, plus 2 per line (CR LF) when WithBreaks and there is a line.
    int TextLength(bool WithBreaks) const;
    // The slices in order, each followed by CR LF when WithBreaks.
    QString GetText(bool WithBreaks) const;

private:
    void grow();

    QVector<QStringView> lines_;
    int capacity_ = 0;   // 0, 8, then by half: 12, 18, 27, ...
};

// ---------------------------------------------------------------------------------------
// TIniStringList: one item per section ('[Name]' CR LF body), kept sorted case-insensitively
// (an item equal to one already present is not added again), each with its sequence number
// (the order in which the sections appeared or were added). Key access goes through one
// cached section, so many writes to one section rebuild its item only once.

class TIniStringList {
public:
    TIniStringList();
    virtual ~TIniStringList();
    TIniStringList(const TIniStringList&) = delete;
    TIniStringList& operator=(const TIniStringList&) = delete;

    // The cached section.
    QString CurrentSection;
    QString CurrentBody;
    bool BodyModified = false;
    bool BodyIsNew = false;
    // Cleared by every change of the list; set by construction, load, save and SetIniText.
    bool Saved = true;
    const bool KeepOrder = true;

    // The list itself.
    int Count() const { return static_cast<int>(items_.size()); }
    const QString& Strings(int Index) const { return items_.at(Index).text; }
    int Sequence(int Index) const { return items_.at(Index).sequence; }
    void Clear();

    int IndexOfSection(const QString& Name) const;
    void SelectSection(const QString& Name);
    void FlushSection(bool WriteBack);

    QString ReadString(const QString& Section, const QString& Key);
    // An empty Value deletes the key. A new section is created when the cache is written back.
    void WriteString(const QString& Section, const QString& Key, const QString& Value);
    void DeleteKey(const QString& Section, const QString& Key);

    QString ReadSectionBody(const QString& Section);
    void SetSectionBody(const QString& Section, const QString& Body);
    void AddSection(const QString& Section, const QString& Body);
    void EraseSection(const QString& Section);
    // Appends the section names, in appearance order or in list order.
    void ReadSections(QStringList& Names, bool InAppearanceOrder);

    void SetIniText(const QString& Text);
    QString GetIniText();
    // Writes a modified cached section back first; false when the list changed since the last
    // load, save or SetIniText.
    bool IsSaved();

    // Streams hold the text in Windows-1250. Throw EInOutError when the stream fails.
    virtual void LoadFromStream(QIODevice& Stream);
    virtual void SaveToStream(QIODevice& Stream);
    // Copies the sections and their sequence numbers (with Source's unsaved cached section).
    virtual void Assign(const TIniStringList& Source);
    virtual void Changed();

private:
    struct Item {
        QString text;
        int sequence = 0;
    };

    // Inserts in sort order; false (nothing added) when an equal item exists.
    bool insertSorted(const QString& text, int sequence);
    void deleteAt(int index);
    void sortItems();
    QVector<int> appearanceOrder() const;
    QString joinedText();

    QVector<Item> items_;
};
