#pragma once
// The import log "Import.txt": one line per event, Windows-1250, each line ending in CR LF.
// Every line reaches the file when it is written, so the log is complete whenever the
// engine stops, and a failure to write is reported at the line that failed.

#include <QFile>
#include <QString>

class TImportLogFile {
public:
    // The log's file name; each run writes it into its current directory.
    static inline const QString ImportLogName = QStringLiteral("Import.txt");
    // Label of the lines that report failures outside the row counts.
    static inline const QString OtherLabel = QStringLiteral("Ostatní : ");

    enum TOpenMode {
        omCreate,   // a new log: creates the file or empties an existing one
        omAppend,   // adds lines after those of a log written before (creates it when missing)
    };
    // Opens the file. A relative name lies in the process's current directory at this moment.
    // Raises EInOutError naming the file.
    explicit TImportLogFile(const QString& FileName, TOpenMode Mode = omCreate);
    ~TImportLogFile();
    TImportLogFile(const TImportLogFile&) = delete;
    TImportLogFile& operator=(const TImportLogFile&) = delete;

    // Value with each line break in it (CR LF, CR or LF) written as one blank, so that a value
    // put into a log line keeps the event on one line.
    static QString OneLine(const QString& Value);

    // Writes Line followed by CR LF. Raises EInOutError naming the file.
    void WriteLine(const QString& Line);
    void Close();
    const QString& FilePath() const { return Path; }

private:
    QString Path;
    QFile File;
};
