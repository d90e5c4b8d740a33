#pragma once
// A read-only window that shows a text file in the code page it was written in (the import
// log is Windows-1250), without a program of the desktop and without touching the file.

#include "platform/text/CodePage.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TextFileViewer : public QDialog {
    Q_OBJECT
public:
    // A tool window of parent (so it can be used while a modal parent is open); it is freed
    // when closed.
    TextFileViewer(const CodePage& codePage, QWidget* parent = nullptr);

    // Reads the file again and shows it, from its first line. Raises EInOutError naming the
    // file when it is missing or cannot be read.
    void load(const QString& path);

    const QString& path() const { return path_; }
    QString text() const;

    QPlainTextEdit* Text;
    QPushButton* BtnClose;

private:
    CodePage codePage_;
    QString path_;
};
