#pragma once
// TAsciTable: a text file held in memory whose lines start with a key naming the kind of
// line. The file lies in the directory given by the "PATH" parameter of a database of the
// default session. The table copy engine uses it as its text source and destination.

#include "import/Qel_Import_Variants.h"
#include "import/Qel_Stream.h"

#include <QString>

class TAsciTable : public TTextMemoryStream {
public:
    QString Separator;   // written after every field by the engine's text export
    QString AliasName;   // database whose "PATH" is the file's directory
    QString FileName;    // the file's name in that directory
    bool AtEnd = false;  // the last line read was empty
    quint8 Mode = 0;     // 0: load and save; 1: load only; 2: save only; 3 or more: neither
    TVariants LineKinds; // the known kinds: each name is the key text that starts such a line
    int KeyLength = 0;   // length of the longest kind name
    int CurrentKind = 0; // index in LineKinds of the current line's kind
    QString CurrentLine; // the line read last

    // Computes KeyLength; unless Mode forbids loading, loads the file and reads its first line.
    void Load();
    // Writes the whole stream to the file when Mode allows saving.
    void Save();
    // From the start: reads the first line and returns its kind.
    QString ReadFirst();
    // Reads the next line and returns its kind (empty when it has none).
    QString ReadNext();
    // The file's full path: PATH of the database AliasName, then FileName.
    QString FilePath() const;

private:
    QString FindKind();
};
