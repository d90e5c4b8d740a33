#pragma once
// A set of texts kept compactly: the texts one after another in one buffer, found through a
// table of row numbers by their hash. For what a job has stored so far in a run (codes and
// names of tens of thousands of products), where a set of separate strings would cost a heap
// block and a node for every text.

#include <QString>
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
    QStringView text(quint32 Row) const;
    // The slot that holds Text, or the empty slot where it would go.
    size_t slotOf(QStringView Text, size_t Hash) const;
    void grow();

    QString Texts;
    std::vector<quint32> Starts{0};   // text r: Texts from Starts[r] to Starts[r + 1]
    std::vector<quint32> Slots;       // 0: empty, else row + 1; a power of two in size
};
