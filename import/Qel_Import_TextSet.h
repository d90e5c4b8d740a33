#pragma once
// A set of texts kept compactly: the texts one after another in one byte buffer, found through
// a table of row numbers by their hash. For what a job has stored so far in a run (codes and
// names of tens of thousands of products), where a set of separate strings would cost a heap
// block and a node for every text.
//
// A text is kept as bytes: each UTF-16 code unit in one to three bytes the way UTF-8 writes
// a character of that number (a lone surrogate too), so that Czech texts take about half the
// room of UTF-16 and two texts have the same bytes exactly when they are the same text.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <vector>

class TTextSet {
public:
    bool contains(QStringView Text) const;
    // Adds Text unless it is in already (exact, case-sensitive comparison).
    void insert(QStringView Text);
    void clear();
    int size() const { return int(Starts.size()) - 1; }

private:
    QByteArrayView text(quint32 Row) const;
    // The slot that holds Bytes, or the empty slot where they would go.
    size_t slotOf(QByteArrayView Bytes, size_t Hash) const;
    void grow();

    QByteArray Texts;
    std::vector<quint32> Starts{0};   // text r: Texts from Starts[r] to Starts[r + 1]
    std::vector<quint32> Slots;       // 0: empty, else row + 1; a power of two in size
};
